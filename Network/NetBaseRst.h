#pragma once

#include <optional>
#include <string>

// The envelope of every decoded reply. status and detail stay absent for a reply that was not a
// JSON object with a "results" array; its message is then the text of an unexpected reply.
class NetBaseRst {
public:
    virtual ~NetBaseRst() = default;

    int cmdCode = 0;
    int requestCode = 0;
    // Failure kind of a reply made up by the transport; 0 otherwise.
    int httpRsp = 0;
    std::optional<std::string> detail;
    // The language text for the status, never the server's own "message"; the dispatcher fills it
    // after decoding.
    std::optional<std::string> message;
    std::optional<std::string> status;

    bool isSuccess() const { return status && *status == "200"; }
};
