#pragma once

class DataAccessManager;

// Customers for tests and tours, saved through the facade into the signed-in client's store: the
// stand-in server's sample customers as a customer synchronisation stores them (through the
// reply decoder), with customer 2 hidden on the device, and two customers made on the device:
// -1 with two alternate addresses (the second the default) and two contacts, -2 hidden.
namespace sample_customers {

constexpr int kHiddenServerCustomer = 2;
constexpr int kLocalCustomer = -1;
constexpr int kHiddenLocalCustomer = -2;

// Returns false when a save failed.
[[nodiscard]] bool fill(DataAccessManager& store);

}
