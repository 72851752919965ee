#pragma once

// The reference against which benchmarks hold the application's reply decoding: a minimal
// on-demand simdjson decode of a catalogue reply (command 513) into the same records, written
// for well-typed replies only (no kinds converted, nothing unread checked), on the same kernel
// choice as the application. Benchmarks of the decoding and of the synchronisation link it.

#include "Network/SyncAllTableRst.h"

#include <memory>
#include <string>

namespace bench_reference {

// The catalogue tables of a reply text with kJsonPadding spare bytes of capacity; nullptr when
// the text is not such a reply.
std::shared_ptr<SyncAllTableRst> decodeCatalogue(const std::string& text);

}
