/*
 * Opens the order form on a seeded store and turns its PDF into pixels that a test can count. A
 * test calls openSample(), or seeds the store itself and calls open() with its own order, then
 * reads the form's views or passes the bytes of pdfOf() through renderPage() to darkPixels().
 * SetUp works on shared instances that TearDown releases again for the next test.
 */
#pragma once

#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/QuoteOrders/QuoteOrderPDFViewController.h"
#include "Core/CurrentSession.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "tests/UI/UITestSupport.h"
#include "tools/samples/SampleOrder.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"

#include <poppler.h>

// The order form of a client of its own per test, in English, with every module shown.
class OrderFormTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The client ID uses the test's name without its suite, so equally named tests in two
        // suites would share a client. The session is published before the store is asked for.
        CurrentSession::publish({.accountID = "rep7",
                                 .clientID = std::string("Form") + testing::UnitTest::GetInstance()->current_test_info()->name()});
        store = DataAccessManager::sharedDataModel();
        LanguageManager::sharedInstance()->setCurrentLanguage(1);
        showModules("1,1,1,1,1,1,1");
    }

    void TearDown() override
    {
        // The form is let go by the member and by the window before the base class tears down, and
        // the fixture's hold on the store ends before the shared instance is released.
        form.reset();
        window->setRootViewController(nullptr);
        UITest::TearDown();
        store.reset();
        DataAccessManager::releaseDataModel();
        CustomerDataModel::freeInstance();
        ConfigManager::freeInstance();
    }

    void showModules(const std::string& modules)
    {
        ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(modules));
    }

    std::shared_ptr<QuoteOrderPDFViewController> open(std::shared_ptr<QuoteOrderEntity> order)
    {
        form = std::make_shared<QuoteOrderPDFViewController>();
        // The order is set before the form becomes the window's root, so it is there when the
        // views are built; null is allowed.
        form->setOrder(std::move(order));
        window->setRootViewController(form);
        driver->settle();
        return form;
    }

    std::shared_ptr<QuoteOrderPDFViewController> openSample(int lines, const std::string& customer = "Acme")
    {
        samples::seedOrderStore(*store, customer, lines);
        return open(samples::sampleOrder(customer, lines));
    }

    std::vector<std::uint8_t> pdfOf(QuoteOrderPDFViewController& controller)
    {
        std::vector<std::uint8_t> data;
        controller.createPDFData(data);
        return data;
    }

    // The first page of a PDF drawn by poppler at one pixel per point on white.
    static std::shared_ptr<gfx::Image> renderPage(const std::vector<std::uint8_t>& pdf)
    {
        GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
        PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
        // The document keeps its own reference to the bytes.
        g_bytes_unref(bytes);
        if (!document)
            return nullptr;
        PopplerPage* page = poppler_document_get_page(document, 0);
        double width = 0, height = 0;
        poppler_page_get_size(page, &width, &height);
        // One point becomes one pixel, so a position on the page, counted from its top left, is
        // also a pixel position.
        auto image = gfx::Image::create({width, height});
        auto context = image->beginDrawing();
        // Poppler paints no paper, so without this fill the bare page would stay transparent.
        context->setFillColor(gfx::Color::white());
        context->fillRect({0, 0, width, height});
        poppler_page_render(page, context->cairo());
        context.reset();
        g_object_unref(page);
        g_object_unref(document);
        return image;
    }

    // Pixels darker than mid grey inside a rect.
    static int darkPixels(const gfx::Image& image, gfx::Rect rect)
    {
        int count = 0;
        for (int y = int(rect.y()); y < int(rect.maxY()); ++y) {
            for (int x = int(rect.x()); x < int(rect.maxX()); ++x) {
                gfx::Color c = image.pixel(x, y);
                // A channel sum under 1.5 is a mean under 0.5, so pure red, with a sum of 1,
                // counts as dark too. The alpha test keeps transparent pixels out.
                if (c.alpha > 0.5 && c.red + c.green + c.blue < 1.5)
                    ++count;
            }
        }
        return count;
    }

    std::shared_ptr<DataAccessManager> store;
    std::shared_ptr<QuoteOrderPDFViewController> form;
};
