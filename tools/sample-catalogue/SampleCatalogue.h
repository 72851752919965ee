#pragma once

#include <filesystem>

class DataAccessManager;

// A catalogue for tests, screenshots and benchmarks, saved through the facade into the signed-in
// client's store: a three-level category tree (Office > Desks > Standing desks), a product under
// category 0, two tags named "new" (ids 1 and 3) and one "sale", prices in CNY and USD with
// discounts in and out of force, unpriced products, two pages of the grid (45 products), and
// thumbnails in the client's product image folder.
namespace sample_catalogue {

constexpr int kProducts = 45;
// Product 45 is the one filed under category 0; products 5 and 10 have no price.
constexpr int kUncategorizedProduct = 45;

// Saves the catalogue; returns false when a save failed.
[[nodiscard]] bool fill(DataAccessManager& store);
// Writes a coloured 160 x 110 thumbnail "p<id>-thumb.png" for products 1 to count.
void writeThumbnails(const std::filesystem::path& folder, int count);

}
