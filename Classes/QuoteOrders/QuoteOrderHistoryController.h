#pragma once

// Stand-in until the quote order list is built.


#include "Platform/UI/ViewController.h"

#include <string>

class QuoteOrderHistoryController : public ui::ViewController {
public:
    explicit QuoteOrderHistoryController(std::string nibName = {}) : ui::ViewController(std::move(nibName)) { }

    void viewDidLoad() override;

};
