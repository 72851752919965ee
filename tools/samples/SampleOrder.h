#pragma once

// Quote orders and their customer as the order form shows them, for tests, scenes and benchmarks.

#include <memory>
#include <string>

class DataAccessManager;
class QuoteOrderEntity;
namespace gfx {
class Image;
}

namespace samples {

constexpr int kSampleCustomerId = 7;

// Stores customer 7 with a default address, a phone and a bank account, and products 101 to
// 100 + lines with a default image each whose thumbnail file is written to the client's folder.
void seedOrderStore(DataAccessManager& store, const std::string& customerName, int lines);
// An order for customer 7 in CNY with the given number of lines; the second line of three or more
// has no price. Line n is product 100 + n.
std::shared_ptr<QuoteOrderEntity> sampleOrder(const std::string& customerName, int lines);
// A drawing of a signature of the pad's canvas size, black strokes on clear.
std::shared_ptr<gfx::Image> sampleSignature(double width = 896, double height = 616);

}
