#include "AccountsFixture.h"

#include "platform/widgets/DBGrid.h"
#include "ui/accounts/CariKartSec.h"

#include <QLineEdit>
#include <QPointer>

namespace {

using velor::accounts::test::AccountsTest;

class PickerOwnerTest : public AccountsTest {
protected:
    // A window with a read-only account box, as the entry windows have.
    static std::unique_ptr<QWidget> windowWithBox(QLineEdit*& box) {
        auto window = std::make_unique<QWidget>();
        box = new QLineEdit(window.get());
        box->setReadOnly(true);
        window->show();
        return window;
    }
};

// Guards against the picker living on in a static after its window, the data module whose
// table it shows and the application are gone: it belongs to the window that opened it.
TEST_F(PickerOwnerTest, PickerBelongsToTheWindowThatOpensIt) {
    QLineEdit* firstBox = nullptr;
    std::unique_ptr<QWidget> first = windowWithBox(firstBox);
    ShowAccountPicker(first.get(), firstBox, QString(), 0);
    const QPointer<Tfrm_CariKartSec> picker = AccountPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->parentWidget(), first.get());
    EXPECT_TRUE(picker->isWindow());

    // Another window reuses it and takes it over, so the first one may go.
    QLineEdit* secondBox = nullptr;
    std::unique_ptr<QWidget> second = windowWithBox(secondBox);
    picker->hide();
    ShowAccountPicker(second.get(), secondBox, QString(), 0);
    EXPECT_EQ(AccountPicker(), picker.data());
    EXPECT_EQ(picker->parentWidget(), second.get());
    EXPECT_TRUE(picker->isWindow());
    first.reset();
    ASSERT_TRUE(picker);

    // It goes with its window, while the data module is still there.
    second.reset();
    EXPECT_FALSE(picker);
    EXPECT_EQ(AccountPicker(), nullptr);

    // The next use makes a new one, on the data module of the day.
    QLineEdit* thirdBox = nullptr;
    std::unique_ptr<QWidget> third = windowWithBox(thirdBox);
    ShowAccountPicker(third.get(), thirdBox, QString(), 0);
    ASSERT_NE(AccountPicker(), nullptr);
    EXPECT_GT(m_dm->X_CariKart.rowCount(), 0);
    EXPECT_EQ(AccountPicker()->DBGrid1->model()->rowCount(), m_dm->X_CariKart.rowCount());
}

} // namespace
