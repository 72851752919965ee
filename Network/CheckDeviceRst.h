#pragma once

#include "Network/NetBaseRst.h"

// The device status reply: the envelope only ("11411" means the account is blocked).
class CheckDeviceRst : public NetBaseRst {
};
