#pragma once

// Stand-in until the quote order list is built.


#include "Classes/Common/BaseViewController.h"

#include <string>

class QuoteOrderHistoryController : public BaseViewController {
public:
    explicit QuoteOrderHistoryController(std::string nibName = {}) : BaseViewController(std::move(nibName)) { }

    void viewDidLoad() override;

};
