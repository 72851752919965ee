// A second process for the renewal tests: folder-renewer CLIENT STEP MODE renews CLIENT's folder
// (in the Documents folder of the environment) and kills itself at once, as a power cut would,
// when the swap reaches STEP; MODE "exchange" swaps the folders in one step, "renames" in two.
// Exits 0 when the renewal finished without reaching STEP.
#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Database/DataManager/DatabaseFileKeeper.h"

#include <csignal>
#include <string>

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    if (argc != 4)
        return 2;
    std::string step = argv[2];
    CurrentSession::publish({.accountID = "renewer", .clientID = argv[1]});
    DatabaseFileKeeper::setRenewalStepHook(
        [step](std::string_view reached) {
            if (reached == step)
                std::raise(SIGKILL);
        },
        std::string(argv[3]) == "exchange");
    return DatabaseFileKeeper::renewClientFolderKeepingDeviceWork() ? 0 : 1;
}
