#include "Database/DataManager/ProductSearchTextsKeeper.h"

#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DatabaseFileKeeper.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/ProductSearchTexts.h"
#include "Database/DataManager/StoreReader.h"
#include "Platform/Foundation/WorkQueue.h"

#include <cstdint>
#include <optional>

namespace {

// The state of the product table that texts show: its rows changed through the shared
// connection and the file's data version.
struct Stamp {
    std::uint64_t productRows = 0;
    std::int64_t dataVersion = 0;
    std::uint64_t logRestarts = 0;

    static std::optional<Stamp> now()
    {
        auto db = DataBaseConnection::sharedDataBase();
        auto version = db && db->isOpen() ? db->dataVersion() : std::nullopt;
        if (!version)
            return std::nullopt;
        // Counted after the version is read: a restart in between shows as a foreign commit
        // later, never a foreign commit as a restart.
        return Stamp {db->rowChanges("kalvoria_product"), *version, LogKeeper::restarts()};
    }

    // No product row changed through the shared connection, and no other connection committed
    // but to start the log again (which changes no row) while the data version moved.
    bool sameProductsAs(const Stamp& then) const
    {
        return productRows == then.productRows && (dataVersion == then.dataVersion || logRestarts != then.logRestarts);
    }
};

}

struct ProductSearchTextsKeeper::State {
    // YES when the texts show the products as they stand; the stamp then follows the data
    // version past restarts of the log.
    bool current(const std::optional<Stamp>& now)
    {
        if (!texts || !now || !now->sameProductsAs(stamp))
            return false;
        stamp = *now;
        return true;
    }

    std::shared_ptr<const ProductSearchTexts> texts;
    Stamp stamp;
    std::optional<core::CancelToken> reading;
    // The state of the products that the read under way shows.
    Stamp readingStamp;
};

ProductSearchTextsKeeper::ProductSearchTextsKeeper()
    : m_state(std::make_shared<State>())
{
}

ProductSearchTextsKeeper::~ProductSearchTextsKeeper()
{
    if (m_state->reading)
        m_state->reading->cancel();
}

std::shared_ptr<const ProductSearchTexts> ProductSearchTextsKeeper::texts()
{
    if (m_state->current(Stamp::now()))
        return m_state->texts;
    prepare();
    return nullptr;
}

void ProductSearchTextsKeeper::prepare()
{
    auto db = DataBaseConnection::sharedDataBase();
    auto stamp = Stamp::now();
    if (!db || !stamp || db->inTransaction() || m_state->current(stamp))
        return;
    if (m_state->reading) {
        if (m_state->readingStamp.sameProductsAs(*stamp))
            return;
        m_state->reading->cancel();
    }
    m_state->readingStamp = *stamp;
    std::weak_ptr<State> state = m_state;
    m_state->reading = core::WorkQueue::shared()->submit(
        [path = DatabaseFileKeeper::currentFile()]() -> std::shared_ptr<const ProductSearchTexts> {
            std::shared_ptr<const ProductSearchTexts> texts;
            // The reads that show the screen give the heap back; this one, beside them, leaves
            // that to them.
            if (!StoreReader::read(path, [&] { texts = ProductModel::readSearchTexts(); }, StoreReader::FreeMemory::keep))
                return nullptr;
            return texts;
        },
        [state, stamp = *stamp](std::shared_ptr<const ProductSearchTexts> texts) {
            auto current = state.lock();
            if (!current)
                return;
            current->reading.reset();
            if (texts) {
                current->texts = std::move(texts);
                current->stamp = stamp;
            }
        });
}
