-- The ready-made client database in its fully upgraded shape. The statements of the tables that
-- the upgrade creates or rebuilds match the upgrade's own text, and the columns that the upgrade
-- adds come last with the type it gives them, so a file made from here and a file made by
-- upgrading an old one have the same columns.
BEGIN;

CREATE TABLE kalvoria_category (
  category_id integer PRIMARY KEY,
  category_name text,
  category_code text,
  category_type text,
  category_publish integer,
  category_ordering integer,
  category_parent_id integer);

CREATE TABLE kalvoria_product_category_xref (
  category_id integer,
  product_id integer);
CREATE INDEX kalvoria_product_category_xref_product ON kalvoria_product_category_xref (product_id);
CREATE INDEX kalvoria_product_category_xref_category ON kalvoria_product_category_xref (category_id);

CREATE TABLE kalvoria_product (
  product_id integer PRIMARY KEY,
  product_sku text,
  product_name text,
  product_s_desc text,
  product_l_desc text,
  product_publish integer,
  product_ordering integer,
  product_stock integer,
  product_sale integer,
  product_buy integer,
  product_tags text,
  product_c_date real,
  product_m_date real);

CREATE TABLE kalvoria_product_attribute (
  attribute_id integer PRIMARY KEY,
  product_id integer,
  attribute_fields_id integer,
  attribute_value text,
  selection_list TEXT);
CREATE INDEX kalvoria_product_attribute_product ON kalvoria_product_attribute (product_id);

CREATE TABLE kalvoria_fields_product_attribute (
  field_id integer PRIMARY KEY,
  field_name text,
  description text,
  selection_list text,
  display integer,
  published integer);

CREATE TABLE kalvoria_product_tag (tag_id INTEGER PRIMARY KEY AUTOINCREMENT, tag_name VARCHAR(64) NOT NULL UNIQUE);

CREATE TABLE kalvoria_product_related_tag (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id INTEGER NOT NULL, tag_id INTEGER NOT NULL);
-- The search indexes of the searched product columns, kept in step in bulk: the triggers note the
-- ids they touch, and each save of products indexes those rows again.
CREATE TABLE kalvoria_product_search_pending (product_id INTEGER PRIMARY KEY);
CREATE TRIGGER kalvoria_product_search_insert AFTER INSERT ON kalvoria_product BEGIN INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (new.product_id); END;
CREATE TRIGGER kalvoria_product_search_update AFTER UPDATE ON kalvoria_product BEGIN INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (old.product_id); INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (new.product_id); END;
CREATE TRIGGER kalvoria_product_search_delete AFTER DELETE ON kalvoria_product BEGIN INSERT OR IGNORE INTO kalvoria_product_search_pending (product_id) VALUES (old.product_id); END;
-- The substring index, a trigram table.
CREATE VIRTUAL TABLE kalvoria_product_search USING fts5(product_sku, product_name, product_tags, tokenize = 'trigram');
-- The index of texts of one or two characters: each pair of neighbouring characters and a column's
-- last character is a token of the application's tokenizer; only which rows hold a token is kept.
CREATE VIRTUAL TABLE kalvoria_product_short USING fts5(product_sku, product_name, product_tags, tokenize = 'kalvoria_short', detail = none, columnsize = 0);
-- Which search indexes were built whole, each written in the unit of work that filled its index.
CREATE TABLE kalvoria_search_index (index_name TEXT PRIMARY KEY NOT NULL, index_version INTEGER NOT NULL);
INSERT INTO kalvoria_search_index (index_name, index_version) VALUES ('kalvoria_product_search', 2);
INSERT INTO kalvoria_search_index (index_name, index_version) VALUES ('kalvoria_product_short', 3);
-- The products in the search's order, carrying every column that the search reads.
CREATE INDEX kalvoria_product_by_name ON kalvoria_product (product_name, product_id, product_publish, product_sku, product_tags);

CREATE TABLE kalvoria_product_related (
  product_id integer PRIMARY KEY,
  related_product_sku text);

CREATE TABLE kalvoria_product_related_file (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, file_id INTEGER NOT NULL, product_sku varchar, product_id integer);

CREATE TABLE kalvoria_product_price (price_id integer PRIMARY KEY NOT NULL DEFAULT (0), product_id integer, vendor_group_id_list Varchar, vendor_state_id_list Varchar, vendor_id_list Varchar, customer_id_list Varchar, price double, currency Varchar, discount_price double, discount_identifier Varchar, discount_start_date Date DEFAULT (NULL), discount_end_date Date DEFAULT (NULL), discount_publish integer, tier_start_date Date DEFAULT (NULL), tier_end_date Date DEFAULT (NULL), tier_quantity_price Varchar DEFAULT (NULL), tier_publish integer, discount_rat double);
CREATE INDEX IF NOT EXISTS kalvoria_product_price_product ON kalvoria_product_price (product_id);

CREATE TABLE kalvoria_image (
  image_id integer PRIMARY KEY,
  key_id integer,
  key_type text,
  image_thumb_address text,
  image_full_address text,
  image_isdault integer,
  image_s_desc text,
  image_l_desc text,
  image_publis integer,
  image_ordering integer);
CREATE INDEX kalvoria_image_key ON kalvoria_image (key_id);

CREATE TABLE kalvoria_icon (
  id integer PRIMARY KEY,
  title text,
  name text,
  width integer,
  height integer,
  description text,
  category text,
  publish integer);

CREATE TABLE kalvoria_library_category (
  id integer PRIMARY KEY,
  name text,
  ordering integer,
  published integer);

CREATE TABLE kalvoria_library_files (
  id integer PRIMARY KEY,
  title text,
  file_name text,
  category integer,
  type text,
  date text,
  description text,
  ordering integer,
  published integer,
  cover_image text,
  info text);
CREATE INDEX kalvoria_library_files_file_name ON kalvoria_library_files (file_name);

CREATE TABLE kalvoria_update (fileId integer PRIMARY KEY);

CREATE TABLE kalvoria_favorite (
  product_id integer PRIMARY KEY,
  product_sku text,
  product_name text);

CREATE TABLE kalvoria_compare (
  product_id integer PRIMARY KEY,
  product_sku text,
  product_name text);

CREATE TABLE kalvoria_customer (
  customer_id integer PRIMARY KEY,
  customer_info_id text,
  customer_name text,
  customer_publish integer,
  customer_ordering integer,
  discount real,
  hidden INTEGER);

CREATE TABLE kalvoria_customer_attribute (
  attribute_id integer PRIMARY KEY,
  customer_id integer,
  attribute_fields_id integer,
  attribute_value text);
CREATE INDEX kalvoria_customer_attribute_customer ON kalvoria_customer_attribute (customer_id);

CREATE TABLE kalvoria_fields_customer_attribute (
  field_id integer PRIMARY KEY,
  field_name text,
  description text,
  data_type text,
  selection_list text,
  display integer,
  published integer);

CREATE TABLE kalvoria_customer_address (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, customer_id INTEGER NOT NULL, address VARCHAR(64), city VARCHAR(64), state VARCHAR(64), zip_code VARCHAR(64), isDefault INTEGER NOT NULL DEFAULT 0);

CREATE TABLE kalvoria_customer_contact (contact_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, customer_id INTEGER NOT NULL, first_name VARCHAR(64), last_name VARCHAR(64), job_title VARCHAR(64), work_phone VARCHAR(64), mobile_phone VARCHAR(64), email VARCHAR(64), im VARCHAR(64), note VARCHAR(64), isDefault INTEGER NOT NULL DEFAULT 0);
CREATE INDEX kalvoria_customer_address_customer ON kalvoria_customer_address (customer_id);
CREATE INDEX kalvoria_customer_contact_customer ON kalvoria_customer_contact (customer_id);
CREATE INDEX kalvoria_customer_initial ON kalvoria_customer ((case when unicode(customer_name) between 48 and 57 then '#' when substr(customer_name, 1, 1) = 'ı' then 'I' when substr(customer_name, 1, 1) = 'ſ' then 'S' else upper(substr(customer_name, 1, 1)) end), customer_id);

CREATE TABLE kalvoria_quote_order (order_id integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, customer_id INTEGER NOT NULL DEFAULT 0, customer_info_id Varchar(32), vendor_id integer NOT NULL DEFAULT 0, order_number Varchar(32) DEFAULT NULL, order_total double DEFAULT NULL, order_subtotal double DEFAULT NULL, order_tax Float DEFAULT NULL, order_tax_details TEXT DEFAULT NULL, order_shipping Float DEFAULT NULL, order_shipping_tax Float DEFAULT NULL, coupon_discount double DEFAULT NULL, coupon_code Varchar(32) DEFAULT NULL, order_discount double DEFAULT NULL, order_currency Varchar(16) DEFAULT NULL, order_status Varchar(1) DEFAULT NULL, cdate Varchar(100) DEFAULT NULL, mdate Varchar(100) DEFAULT NULL, ship_method Varchar(255) DEFAULT NULL, customer_note TEXT DEFAULT NULL, ip_address Varchar(15) DEFAULT NULL, uploaded integer, customer_name VARCHAR(64), discount_rat double);

CREATE TABLE kalvoria_quote_order_item (order_item_id integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, order_id integer DEFAULT NULL, customer_info_id Varchar(32) DEFAULT NULL, vendor_id integer DEFAULT NULL, product_id integer DEFAULT NULL, order_item_sku Varchar(64) DEFAULT NULL, order_item_name Varchar(64) DEFAULT NULL, product_quantity integer DEFAULT NULL, product_item_price double DEFAULT NULL, product_final_price double DEFAULT NULL, order_item_currency Varchar(16) DEFAULT NULL, order_item_subtotal double, order_status Varchar(1) DEFAULT NULL, cdate Varchar(100) DEFAULT NULL, mdate Varchar(100) DEFAULT NULL, product_attribute TEXT DEFAULT NULL, discount_rat double);
CREATE INDEX IF NOT EXISTS kalvoria_quote_order_item_order ON kalvoria_quote_order_item (order_id);

CREATE TABLE Kalvoria_component_config (
  id integer PRIMARY KEY,
  client_id text,
  cfg_type text UNIQUE,
  "desc" text,
  update_date text);

CREATE TABLE kalvoria_login_user (indexId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, useName VARCHAR(20) NOT NULL UNIQUE, password VARCHAR(64) NOT NULL, clientId VARCHAR(20) NOT NULL, deviceId VARCHAR(20) NOT NULL, lastLoginTime VARCHAR(15), email VARCHAR(20), companyName VARCHAR(20), companyLink VARCHAR(50));

COMMIT;
