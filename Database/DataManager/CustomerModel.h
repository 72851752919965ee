#pragma once

#include "Database/DataManager/BaseDataModel.h"

// The client's customers with their attributes, attribute fields, addresses and contacts.
class CustomerModel : public BaseDataModel {
public:
    static constexpr const char* kCreateAddressTable = "CREATE TABLE IF NOT EXISTS kalvoria_customer_address (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, customer_id INTEGER NOT NULL, address VARCHAR(64), city VARCHAR(64), state VARCHAR(64), zip_code VARCHAR(64), isDefault INTEGER NOT NULL DEFAULT 0)";
    static constexpr const char* kCreateContactTable = "CREATE TABLE IF NOT EXISTS kalvoria_customer_contact (contact_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, customer_id INTEGER NOT NULL, first_name VARCHAR(64), last_name VARCHAR(64), job_title VARCHAR(64), work_phone VARCHAR(64), mobile_phone VARCHAR(64), email VARCHAR(64), im VARCHAR(64), note VARCHAR(64), isDefault INTEGER NOT NULL DEFAULT 0)";

    bool updateVersion() override;
};
