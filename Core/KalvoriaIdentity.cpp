#include "Core/KalvoriaIdentity.h"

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
    core::AppIdentity::set(identity());
}
