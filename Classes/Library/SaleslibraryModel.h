#pragma once

// Stand-in until the sales library download model is built.

#include <memory>

class SaleslibraryModel {
    struct Key { };

public:
    static std::shared_ptr<SaleslibraryModel> sharedInstance();
    static void freeInstance();

    explicit SaleslibraryModel(Key) { }

};
