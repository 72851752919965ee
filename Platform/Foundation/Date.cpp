/*
 * Takes the present moment from the main run loop's wall clock.
 */
#include "Platform/Foundation/Date.h"

#include "Platform/Foundation/RunLoop.h"

namespace core {

Date Date::now()
{
    return RunLoop::main().wallNow();
}

}
