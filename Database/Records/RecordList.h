#pragma once

#include <memory>
#include <vector>

// Records travel between the store, the sync decoders and the screens as shared objects.
template <class Record>
using RecordList = std::vector<std::shared_ptr<Record>>;
