#pragma once

#include "Platform/Foundation/AppIdentity.h"

// The application's identity as the platform takes it (folder names, variables, log tag, secret
// schema, device-id key, the PDF page helper). Every program of ours installs it first thing in
// main.
class KalvoriaIdentity {
public:
    static core::AppIdentity identity();
    static void install();
};
