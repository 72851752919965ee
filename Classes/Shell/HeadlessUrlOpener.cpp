/*
 * Logs the address and reports success without starting any program.
 */
#include "Classes/Shell/HeadlessUrlOpener.h"

#include "Platform/Foundation/Log.h"

bool HeadlessUrlOpener::launch(const std::string& url)
{
    core::Log::printf("headless: opening %s", url.c_str());
    return true;
}
