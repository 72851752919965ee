/*
 * Runs the SQLite connection layer against a real database file in a temporary folder, one fresh
 * file per test. The fixture opens the shared connection, creates the table t and releases the
 * connection afterwards; the tests then send SQL through executeUpdate and executeQuery and read
 * the rows back by column name. They pin down what callers build on: how NULL, wide and non-finite
 * numbers are treated, how a failure differs from the end of the rows, when cached statements may
 * be reused, and how nested units of work commit or undo. Some tests go round the shared
 * connection, with a writer of its own for counting log syncs and a plain sqlite3 handle for
 * holding a lock.
 */
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Platform/Foundation/Log.h"
#include "tests/support/LogSyncs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// The connection under test is shared by the whole process, so the fixture has to hand it back
// after each test.
class ConnectionTests : public testing::Test {
protected:
    void SetUp() override
    {
        // The new folder holds no database yet, so the open has to be allowed to create one.
        m_connection = DataBaseConnection::databaseWithPath(m_folder.path() / "test.sqlite");
        ASSERT_TRUE(m_connection->open(DataBaseConnection::OpenMode::CreateIfMissing));
        // Several tests below depend on the cache: they run the same SQL text twice and expect a
        // statement that is free, current and counted.
        m_connection->setShouldCacheStatements(true);
        ASSERT_TRUE(m_connection->executeUpdate("create table t (id integer primary key, name text, amount real)"));
    }
    // Without the release the next test's databaseWithPath would answer with this connection,
    // still bound to this test's file.
    void TearDown() override { DataBaseConnection::releaseDataBase(); }

    // A refused query gives the same empty list as an empty table.
    std::vector<int> ids()
    {
        std::vector<int> found;
        auto rows = m_connection->executeQuery("select id from t order by id");
        while (rows && rows->next())
            found.push_back(rows->intForColumn("id"));
        return found;
    }

    // Gives -1 when the query is refused, so that a failure cannot pass for an empty table, which
    // gives 0.
    int count()
    {
        auto rows = m_connection->executeQuery("select count(*) as n from t");
        return rows && rows->next() ? rows->intForColumn("n") : -1;
    }

    // Declared before the connection, so the fixture's reference to the connection is dropped
    // before the folder object is destroyed.
    testing_support::TempFolder m_folder;
    std::shared_ptr<DataBaseConnection> m_connection;
};

}

TEST_F(ConnectionTests, OneConnectionUntilReleased)
{
    // While a shared connection exists the path asked for is ignored: the answer is the first
    // connection, still on test.sqlite.
    auto again = DataBaseConnection::databaseWithPath(m_folder.path() / "other.sqlite");
    EXPECT_EQ(again, m_connection);
    EXPECT_EQ(again->databasePath(), m_folder.path() / "test.sqlite");
    EXPECT_EQ(DataBaseConnection::sharedDataBase(), m_connection);
    DataBaseConnection::releaseDataBase();
    EXPECT_FALSE(DataBaseConnection::sharedDataBase());
    // The release closes the connection itself, even though the fixture still holds a reference to
    // it.
    EXPECT_FALSE(m_connection->isOpen());
    // A release with nothing left to release has to go through too; TearDown makes another one
    // after this.
    DataBaseConnection::releaseDataBase();
}

TEST_F(ConnectionTests, ExistingFileModeCreatesNothing)
{
    // The fixture's connection has to go first, or databaseWithPath would return it and the
    // missing path would not be tried.
    DataBaseConnection::releaseDataBase();
    auto path = m_folder.path() / "missing.sqlite";
    auto connection = DataBaseConnection::databaseWithPath(path);
    // Without a mode, open() takes only a file that exists; it must fail and leave no empty file
    // behind.
    EXPECT_FALSE(connection->open());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(connection->goodConnection());
}

TEST_F(ConnectionTests, ValuesAreBoundAndReadWithTheNullRules)
{
    // The quote and the SQL inside the name are bound as a value, so they cannot change the
    // statement, and the same text finds the row again below.
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id, name, amount) values (?, ?, ?)",
        {1, std::string("O'Brien; drop table t;--"), 2.5}));
    // An optional without a value and a bare nullopt are both stored as NULL.
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id, name, amount) values (?, ?, ?)",
        {2, std::optional<std::string>(), std::nullopt}));
    auto rows = m_connection->executeQuery("select * from t where name = ?", {"O'Brien; drop table t;--"});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->intForColumn("id"), 1);
    EXPECT_DOUBLE_EQ(rows->doubleForColumn("amount"), 2.5);
    rows = m_connection->executeQuery("select * from t where id = ?", {2});
    ASSERT_TRUE(rows && rows->next());
    // A NULL reads as an empty optional for texts and dates, but as 0.0 and false for numbers and
    // flags, so those two cannot be told from a stored zero.
    EXPECT_FALSE(rows->stringForColumn("name"));
    EXPECT_EQ(rows->doubleForColumn("amount"), 0.0);
    EXPECT_FALSE(rows->boolForColumn("amount"));
    EXPECT_FALSE(rows->dateForColumn("amount"));
    EXPECT_FALSE(rows->next());
    // Running out of rows is not a failure.
    EXPECT_FALSE(rows->failed());
}

// Columns are found by name in any order a reader takes them, row after row; of two columns named
// alike (a join), the first answers.
TEST_F(ConnectionTests, ColumnsAreFoundByNameInAnyOrderAndTheFirstOfTwoNamesAnswers)
{
    ASSERT_TRUE(m_connection->executeUpdate("create table u (id integer primary key, name text)"));
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(m_connection->executeUpdate("insert into t (id, name, amount) values (?, ?, ?)", {id, "t" + std::to_string(id), id * 1.5}));
        ASSERT_TRUE(m_connection->executeUpdate("insert into u (id, name) values (?, ?)", {id, "u" + std::to_string(id)}));
    }
    using Order = std::vector<const char*>;
    // The second order runs backwards, and the third asks for a column twice and goes back for id,
    // so a lookup that only moved forward through the columns would fail.
    for (const Order& order : {Order{"id", "name", "amount"}, Order{"amount", "name", "id"}, Order{"name", "name", "id", "amount", "amount"}}) {
        // Both tables give a column called name. For id 1 they hold "t1" and "u1", so an answer
        // from the later column would show at once.
        auto rows = m_connection->executeQuery("select t.id, t.name, t.amount, u.name from t join u on u.id = t.id order by t.id");
        for (int id = 1; id <= 3; ++id) {
            ASSERT_TRUE(rows && rows->next());
            for (std::string_view column : order) {
                if (column == "id")
                    EXPECT_EQ(rows->intForColumn(column), id);
                else if (column == "name")
                    EXPECT_EQ(rows->stringForColumn(column), "t" + std::to_string(id));
                else
                    EXPECT_DOUBLE_EQ(rows->doubleForColumn(column), id * 1.5);
            }
        }
        EXPECT_FALSE(rows->next());
    }
}

TEST_F(ConnectionTests, AFailedStepIsToldFromTheEndOfTheRows)
{
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (?)", {id}));
    // abs() of the smallest integer overflows on the second row.
    auto rows = m_connection->executeQuery("select case when id = 2 then abs(-9223372036854775807 - 1) else id end as v from t order by id");
    ASSERT_TRUE(rows && rows->next());
    // The first row is good and the second fails. next() says false for a failure as well as for
    // the end, and only failed() tells them apart.
    EXPECT_FALSE(rows->next());
    EXPECT_TRUE(rows->failed());
    // SQLite can start a statement again when it is stepped after an error, so next() has to stay
    // false here and not bring back row 1.
    EXPECT_FALSE(rows->next());
}

TEST_F(ConnectionTests, IntegersBeyondThirtyTwoBitsAreNeverTruncated)
{
    // The values are 2147483648, one more than a 32-bit int holds, and -4294967301, whose low 32
    // bits alone would read as a plausible -5.
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (?), (?)", {std::int64_t(1) << 31, -(std::int64_t(1) << 32) - 5}));
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    auto rows = m_connection->executeQuery("select id from t order by id desc");
    std::vector<std::int64_t> wide;
    while (rows->next()) {
        wide.push_back(rows->longForColumn("id"));
        // A value that does not fit reads as 0, not as its low bits.
        EXPECT_EQ(rows->intForColumn("id"), 0);
    }
    // The capture refers to the local lines, so it has to be taken off before they go out of
    // scope.
    core::Log::setCapture({});
    EXPECT_EQ(wide, (std::vector<std::int64_t> {std::int64_t(1) << 31, -(std::int64_t(1) << 32) - 5}));
    // Both rows were read out of range, but the statement reports it once.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ConnectionTests, AColumnReadByANameTheStatementLacksIsLoudOncePerStatementAndName)
{
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (1), (2)"));
#ifdef NDEBUG
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    // Two runs of two rows with two reads each make eight reads of "idd". Each run's result set
    // ends with its pass, so the second run can take the same cached statement, and one line is
    // logged for all eight.
    for (int run = 0; run < 2; ++run) {
        auto rows = m_connection->executeQuery("select id from t");
        while (rows->next()) {
            EXPECT_EQ(rows->intForColumn("idd"), 0);
            EXPECT_FALSE(rows->stringForColumn("idd"));
        }
    }
    // The same SQL with another unknown name is reported anew, which makes the second line.
    auto rows = m_connection->executeQuery("select id from t");
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->intForColumn("nmae"), 0);
    core::Log::setCapture({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("idd"), std::string::npos);
    EXPECT_NE(lines[1].find("nmae"), std::string::npos);
#else
    // Builds with assertions stop at the unknown name instead of logging it. The threadsafe style
    // runs the test binary again for the dying child instead of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto rows = m_connection->executeQuery("select id from t");
    ASSERT_TRUE(rows->next());
    EXPECT_DEATH((void)rows->intForColumn("idd"), "lacks");
#endif
}

TEST_F(ConnectionTests, TextsOfAQueryOutliveTheirValues)
{
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id, name) values (1, 'alpha')"));
    std::shared_ptr<DataBaseResultSet> rows;
    {
        std::string name = "alpha";
        rows = m_connection->executeQuery("select id from t where name = ?", {name});
        // The caller's string is changed and then destroyed before next() is called. A statement
        // that only pointed into it could no longer match 'alpha', so the query has to keep its
        // own copy.
        name.assign("overwritten");
    }
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->intForColumn("id"), 1);
}

TEST_F(ConnectionTests, RefusedStatementsAnswerNoAndLogNoValues)
{
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(m_connection->executeQuery("select * from no_table where x = ?", {"secret-value"}));
    // One value for two placeholders is refused; SQLite by itself would take the unbound one as
    // NULL.
    EXPECT_FALSE(m_connection->executeUpdate("insert into t (id, name) values (?, ?)", {1}));
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id, name) values (?, ?)", {1, "a"}));
    // The duplicate key fails while the statement runs, after its values were bound, which is
    // where a value could slip into the message.
    EXPECT_FALSE(m_connection->executeUpdate("insert into t (id, name) values (?, ?)", {1, "secret-value"}));
    core::Log::setCapture({});
    // The failures have to be logged at all, or the search below would prove nothing.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines)
        EXPECT_EQ(line.find("secret-value"), std::string::npos) << line;
}

TEST_F(ConnectionTests, AStatementBeingSteppedIsNotHandedOutTwice)
{
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (?)", {id}));
    auto outer = m_connection->executeQuery("select id from t order by id");
    ASSERT_TRUE(outer && outer->next());
    EXPECT_EQ(outer->intForColumn("id"), 1);
    {
        // The same SQL text while the outer result set stands on row 1. Sharing its cached
        // statement would let the inner loop run it to the end, and the outer could not go on to
        // row 2.
        auto inner = m_connection->executeQuery("select id from t order by id");
        std::vector<int> innerIds;
        while (inner->next())
            innerIds.push_back(inner->intForColumn("id"));
        EXPECT_EQ(innerIds, (std::vector<int> {1, 2, 3}));
    }
    ASSERT_TRUE(outer->next());
    EXPECT_EQ(outer->intForColumn("id"), 2);
}

TEST_F(ConnectionTests, StatementCacheIsBounded)
{
    // The number is written into the SQL, so each pass makes a different statement, twice as many
    // as the cache may hold.
    for (int i = 0; i < int(DataBaseConnection::kStatementCacheLimit) * 2; ++i)
        ASSERT_TRUE(m_connection->executeUpdate("insert into t (id, amount) values (?, " + std::to_string(i) + ")", {i}));
    EXPECT_EQ(m_connection->cachedStatementCount(), DataBaseConnection::kStatementCacheLimit);
    // Statements dropped from the cache had done their work: the rows of all passes are there.
    EXPECT_EQ(count(), int(DataBaseConnection::kStatementCacheLimit) * 2);
}

TEST_F(ConnectionTests, CloseEndsOpenResultSets)
{
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (1)"));
    auto rows = m_connection->executeQuery("select id from t");
    ASSERT_TRUE(rows);
    // SQLite's plain close refuses while statements are unfinished, so a result set still open
    // must be ended for this to succeed.
    EXPECT_TRUE(m_connection->close());
    EXPECT_TRUE(rows->isClosed());
    EXPECT_FALSE(rows->next());
    EXPECT_FALSE(m_connection->goodConnection());
}

TEST_F(ConnectionTests, CommitsLeaveTheLogUnsyncedOnlyWhileDeferred)
{
    testing_support::LogSyncs syncs;
    // A second connection to the file that the fixture also has open; the count at the end reads
    // through the fixture's.
    auto connection = DataBaseConnection::writerOfItsOwn(m_folder.path() / "test.sqlite");
    ASSERT_TRUE(connection);
    // Without the log there is nothing to defer.
    EXPECT_FALSE(connection->log().deferSyncs(true));
    ASSERT_TRUE(connection->log().useWriteAheadLog());
    // EXTRA is level 3 in SQLite. Setting it here lets the test see that this very level returns
    // after deferring.
    ASSERT_TRUE(connection->executeUpdate("PRAGMA synchronous = EXTRA"));
    int id = 0;
    auto commit = [&] { return connection->executeUpdate("insert into t (id) values (?)", {++id}); };
    auto level = [&] {
        auto rows = connection->executeQuery("PRAGMA synchronous");
        return rows && rows->next() ? rows->intForColumn("synchronous") : -1;
    };
    // The log's first commit writes its header too.
    ASSERT_TRUE(commit());
    // Counting starts after the header is written, so that the difference is the price of an
    // ordinary commit.
    int start = testing_support::LogSyncs::count();
    ASSERT_TRUE(commit());
    int each = testing_support::LogSyncs::count() - start;
    EXPECT_GE(each, 1);

    ASSERT_TRUE(connection->log().deferSyncs(true));
    // deferSyncs answers true only when it changes the state; asking for the state already set
    // gives false.
    EXPECT_FALSE(connection->log().deferSyncs(true));
    ASSERT_TRUE(commit());
    ASSERT_TRUE(commit());
    // With one sync per commit the count stands at start + 1 here, although two more commits went
    // through. The explicit sync makes it start + 2, and the commit after deferring ends makes it
    // start + 3.
    EXPECT_EQ(testing_support::LogSyncs::count(), start + each);
    EXPECT_TRUE(connection->log().sync());
    EXPECT_EQ(testing_support::LogSyncs::count(), start + each + 1);
    // The level set before comes back, and commits wait for the disk again.
    ASSERT_TRUE(connection->log().deferSyncs(false));
    EXPECT_FALSE(connection->log().deferSyncs(false));
    EXPECT_EQ(level(), 3);
    ASSERT_TRUE(commit());
    EXPECT_EQ(testing_support::LogSyncs::count(), start + 2 * each + 1);
    // Five commits ran, the two deferred ones among them, and another connection sees all their
    // rows.
    EXPECT_EQ(count(), 5);
    connection->close();
}

TEST_F(ConnectionTests, TransactionsCommitAndRollBack)
{
    ASSERT_TRUE(m_connection->beginTransaction());
    EXPECT_TRUE(m_connection->inTransaction());
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (1)"));
    ASSERT_TRUE(m_connection->rollback());
    EXPECT_EQ(count(), 0);
    ASSERT_TRUE(m_connection->beginTransaction());
    // The id that was rolled back is free to be used again.
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (1)"));
    ASSERT_TRUE(m_connection->commit());
    EXPECT_FALSE(m_connection->inTransaction());
    EXPECT_EQ(count(), 1);
    // A commit with no transaction open is refused.
    EXPECT_FALSE(m_connection->commit());
}

TEST_F(ConnectionTests, UnitsOfWorkNestAsSavePointsAndUndoUnlessCommitted)
{
    {
        DataBaseTransaction outer(m_connection);
        ASSERT_TRUE(outer.isActive());
        EXPECT_FALSE(outer.isNested());
        ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (1)"));
        {
            // This unit ends without a commit, so its save point is undone and takes row 2 with
            // it, while row 1 of the outer unit stays.
            DataBaseTransaction inner(m_connection);
            ASSERT_TRUE(inner.isNested());
            ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (2)"));
        }
        {
            DataBaseTransaction inner(m_connection);
            ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (3)"));
            {
                DataBaseTransaction innermost(m_connection);
                ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (4)"));
                EXPECT_TRUE(innermost.commit());
            }
            EXPECT_TRUE(inner.commit());
            // A unit commits once; a second call is refused.
            EXPECT_FALSE(inner.commit());
        }
        // Committing the inner units only folds their work into the outer one, whose transaction
        // is still open.
        EXPECT_TRUE(m_connection->inTransaction());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_FALSE(m_connection->inTransaction());
    // Row 2 went with its unit; 4 passed through two inner commits before the outer one kept it.
    EXPECT_EQ(ids(), (std::vector<int> {1, 3, 4}));

    // Work folded into an outer unit goes when the outer unit is not committed.
    {
        DataBaseTransaction outer(m_connection);
        DataBaseTransaction inner(m_connection);
        ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (5)"));
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_EQ(ids(), (std::vector<int> {1, 3, 4}));
    EXPECT_FALSE(m_connection->inTransaction());

    // On a closed connection a unit can still be constructed, but it is inactive and cannot
    // commit.
    m_connection->close();
    DataBaseTransaction closed(m_connection);
    EXPECT_FALSE(closed.isActive());
    EXPECT_FALSE(closed.commit());
}

// The unit that a failed write ends is undone; the failure is still the one to read afterwards,
// outermost and nested alike.
TEST_F(ConnectionTests, AFailedWritesCodeOutlastsTheUndoOfItsUnit)
{
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (1)"));
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "outermost");
        {
            DataBaseTransaction outer(m_connection);
            {
                // The optional lets the inner unit exist only in the nested round, and has it
                // undone at the closing brace, before the code is read.
                std::optional<DataBaseTransaction> inner;
                if (nested)
                    inner.emplace(m_connection);
                ASSERT_FALSE(m_connection->executeUpdate("insert into t (id) values (1)"));
            }
            // Undoing the save point runs statements that succeed and would replace SQLite's own
            // error code, so the connection has to keep the failure apart from them.
            if (nested)
                EXPECT_EQ(m_connection->lastFailure(), SQLITE_CONSTRAINT_PRIMARYKEY);
        }
        EXPECT_EQ(m_connection->lastFailure(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_FALSE(m_connection->inTransaction());
        ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (2)"));
        // The next write that succeeds clears the failure.
        EXPECT_EQ(m_connection->lastFailure(), SQLITE_OK);
        // Removes row 2 so that the nested round starts from the same table and its own insert of
        // 2 does not collide.
        ASSERT_TRUE(m_connection->executeUpdate("delete from t where id = 2"));
    }
}

TEST_F(ConnectionTests, ABusyDatabaseIsWaitedForThenRefused)
{
    // A plain sqlite3 handle plays the other user of the file, since databaseWithPath would give
    // back the fixture's own connection.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((m_folder.path() / "test.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive transaction", nullptr, nullptr, nullptr), SQLITE_OK);
    // SQLite's plain BEGIN takes no lock and would succeed here, so this refusal means that
    // beginTransaction asks for its lock at once.
    EXPECT_FALSE(m_connection->beginTransaction());
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The refused attempt left no half-open transaction, so the same connection can begin as soon
    // as the lock is gone.
    EXPECT_TRUE(m_connection->beginTransaction());
    EXPECT_TRUE(m_connection->commit());
}

TEST_F(ConnectionTests, ACachedQuerySeesColumnsAddedLater)
{
    ASSERT_TRUE(m_connection->executeUpdate("insert into t (id) values (1)"));
    {
        // The scope ends this result set, which frees its statement for the same SQL text below.
        auto rows = m_connection->executeQuery("select * from t");
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->intForColumn("id"), 1);
    }
    ASSERT_TRUE(m_connection->executeUpdate("alter table t add extra integer"));
    ASSERT_TRUE(m_connection->executeUpdate("update t set extra = 7"));
    auto rows = m_connection->executeQuery("select * from t");
    ASSERT_TRUE(rows && rows->next());
    // Column names remembered from before the change would lack extra, so they have to be looked
    // up again once the table has changed.
    EXPECT_EQ(rows->intForColumn("extra"), 7);
}

TEST_F(ConnectionTests, NumbersThatAreNotFiniteAreRefused)
{
    // SQLite would store a NaN as NULL without complaint, so the refusal has to come before the
    // value reaches it. Infinities are turned away as well.
    for (double amount : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_FALSE(m_connection->executeUpdate("insert into t (id, amount) values (1, ?)", {amount})) << amount;
    EXPECT_FALSE(m_connection->executeUpdate("insert into t (id, amount) values (1, ?)", {std::numeric_limits<float>::quiet_NaN()}));
    EXPECT_EQ(count(), 0);
    // The limit is finiteness, not size: the largest finite double goes in, under the id that the
    // refused inserts left free.
    EXPECT_TRUE(m_connection->executeUpdate("insert into t (id, amount) values (1, ?)", {std::numeric_limits<double>::max()}));
}
