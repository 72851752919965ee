#pragma once

#include <filesystem>

class DataAccessManager;

// A catalogue for tests, screenshots and benchmarks, saved through the facade into the signed-in
// client's store: a three-level category tree (Office > Desks > Standing desks), a product under
// category 0, two tags named "new" (ids 1 and 3) and one "sale", prices in CNY and USD with
// discounts in and out of force, unpriced products, two pages of the grid (45 products),
// attributes with choices on product 3, no descriptions on every fourth product, a second image
// on odd products, and the image files in the client's product image folder.
namespace sample_catalogue {

constexpr int kProducts = 45;
// Product 45 is the one filed under category 0; products 5 and 10 have no price.
constexpr int kUncategorizedProduct = 45;

// Saves the catalogue; returns false when a save failed.
[[nodiscard]] bool fill(DataAccessManager& store);
// Writes the images of products 1 to count: "p<id>.png" (640 x 440) with its 160 x 110 thumbnail
// "p<id>-thumb.png", and for odd ids a second, taller one "p<id>-b.png" with "p<id>-b-thumb.png".
void writeThumbnails(const std::filesystem::path& folder, int count);

}
