-- A client database as the first released version left it: the ready-made tables without the
-- columns and tables that later upgrades add, and a few rows, for the upgrade tests.
BEGIN;

CREATE TABLE kalvoria_category (category_id integer PRIMARY KEY, category_name text, category_code text, category_type text, category_publish integer, category_ordering integer, category_parent_id integer);
CREATE TABLE kalvoria_product_category_xref (category_id integer, product_id integer);
CREATE TABLE kalvoria_product (product_id integer PRIMARY KEY, product_sku text, product_name text, product_s_desc text, product_l_desc text, product_publish integer, product_ordering integer, product_stock integer, product_sale integer, product_buy integer, product_tags text, product_c_date real, product_m_date real);
CREATE TABLE kalvoria_product_attribute (attribute_id integer PRIMARY KEY, product_id integer, attribute_fields_id integer, attribute_value text);
CREATE TABLE kalvoria_fields_product_attribute (field_id integer PRIMARY KEY, field_name text, description text, selection_list text, display integer, published integer);
CREATE TABLE kalvoria_product_related (product_id integer PRIMARY KEY, related_product_sku text);
CREATE TABLE kalvoria_product_price (price_id integer PRIMARY KEY, product_id integer, vendor_group_id_list text, vendor_state_id_list text, vendor_id_list text, customer_id_list text, price real, currency text, discount_price real, discount_identifier text, discount_start_date real, discount_end_date real, discount_publish integer, tier_start_date real, tier_end_date real, tier_quantity_price text, tier_publish integer);
CREATE TABLE kalvoria_image (image_id integer PRIMARY KEY, key_id integer, key_type text, image_thumb_address text, image_full_address text, image_isdault integer, image_s_desc text, image_l_desc text, image_publis integer, image_ordering integer);
CREATE TABLE kalvoria_icon (id integer PRIMARY KEY, title text, name text, width integer, height integer, description text, category text, publish integer);
CREATE TABLE kalvoria_library_category (id integer PRIMARY KEY, name text, ordering integer, published integer);
CREATE TABLE kalvoria_library_files (id integer PRIMARY KEY, title text, file_name text, category integer, type text, date text, description text, ordering integer, published integer, cover_image text, info text);
CREATE TABLE kalvoria_update (fileId integer PRIMARY KEY);
CREATE TABLE kalvoria_favorite (product_id integer PRIMARY KEY, product_sku text, product_name text);
CREATE TABLE kalvoria_compare (product_id integer PRIMARY KEY, product_sku text, product_name text);
CREATE TABLE kalvoria_customer (customer_id integer PRIMARY KEY, customer_info_id text, customer_name text, customer_publish integer, customer_ordering integer, discount real);
CREATE TABLE kalvoria_customer_attribute (attribute_id integer PRIMARY KEY, customer_id integer, attribute_fields_id integer, attribute_value text);
CREATE TABLE kalvoria_fields_customer_attribute (field_id integer PRIMARY KEY, field_name text, description text, data_type text, selection_list text, display integer, published integer);
CREATE TABLE kalvoria_quote_order (order_id integer PRIMARY KEY, customer_id integer, customer_info_id text, vendor_id integer, order_number text, order_total real, order_subtotal real, order_tax real, order_tax_details text, order_shipping real, order_shipping_tax real, coupon_discount real, coupon_code text, order_discount real, order_currency text, order_status text, cdate text, mdate text, ship_method text, customer_note text, ip_address text, uploaded integer, customer_name text);
CREATE TABLE kalvoria_quote_order_item (order_item_id integer PRIMARY KEY, order_id integer, customer_info_id text, vendor_id integer, product_id integer, order_item_sku text, order_item_name text, product_quantity integer, product_item_price real, product_final_price real, order_item_currency text, order_item_subtotal real, order_status text, cdate text, mdate text, product_attribute text);
CREATE TABLE Kalvoria_component_config (id integer PRIMARY KEY, client_id text, cfg_type text UNIQUE, "desc" text, update_date text);

INSERT INTO kalvoria_product (product_id, product_sku, product_name, product_publish, product_tags) VALUES
  (1, 'CH-1', 'Chair', 1, 'Oak,,Outdoor'),
  (2, 'TB-2', 'Table', 1, 'oak table'),
  (3, 'LM-3', 'Lamp', -1, 'Brass'),
  (4, 'SF-4', 'Sofa', 1, NULL);
INSERT INTO kalvoria_product_price (price_id, product_id, price, currency, discount_price, discount_start_date, discount_end_date) VALUES
  (11, 1, 120.5, 'USD', 99.0, 0, 4102444800),
  (12, 2, -1, 'CNY', 0, NULL, NULL);
INSERT INTO kalvoria_customer (customer_id, customer_info_id, customer_name, customer_publish, customer_ordering, discount) VALUES
  (7, 'C-7', 'Harbour Goods', 1, 1, 0.5),
  (8, 'C-8', NULL, 1, 2, 0);
INSERT INTO kalvoria_quote_order (order_id, customer_id, vendor_id, order_number, order_total, cdate, uploaded, customer_name) VALUES
  (1, 7, 0, 'rep_260101120000', 200, '01/01/2026 12:00:00', 0, 'Old Harbour Name'),
  (2, 9, 0, 'rep_260102120000', 50, '01/02/2026 12:00:00', 1, 'Gone Customer'),
  (3, 8, 0, 'rep_260103120000', 10, '01/03/2026 12:00:00', 0, 'Nameless Kept');
INSERT INTO kalvoria_quote_order_item (order_item_id, order_id, product_id, product_quantity, product_item_price, order_item_subtotal) VALUES
  (1, 1, 1, 2, 100, 200),
  (2, 2, 2, 1, 50, 50);

COMMIT;
