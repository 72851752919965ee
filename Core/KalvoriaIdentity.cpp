#include "Core/KalvoriaIdentity.h"

#include "Platform/Foundation/Locations.h"

#include <utility>

core::AppIdentity KalvoriaIdentity::identity()
{
    return {
        .name = "kalvoria",
        .displayName = "Kalvoria",
        .environmentPrefix = "KALVORIA",
        .secretSchema = "org.kalvoria.Password",
        .deviceIdKey = "KalvoriaDeviceIdentifier",
    };
}

void KalvoriaIdentity::install()
{
    auto kalvoria = identity();
    core::AppIdentity::set(kalvoria);
    // Helpers are found by the folder name just given: beside the program, or installed in
    // libexec/kalvoria/.
    kalvoria.pageHelper = core::Locations::helperProgram("kalvoria-pdf-page");
    core::AppIdentity::set(std::move(kalvoria));
}
