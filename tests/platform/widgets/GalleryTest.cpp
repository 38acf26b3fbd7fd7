/*
 * Builds one window shaped like a list screen with its entry area, and checks that both looks
 * colour it throughout. Gallery fills a small record table, attaches it to a grid whose format and
 * paint hooks read that table, and lays the other controls around the grid. render applies a look
 * before the window is built, shows the window, calls settle and waits two loading-picture steps
 * before grabbing it. The look is global state, so the test ends by applying the light look again.
 */
#include "platform/table/RecordTable.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace velor::widgets;
using velor::table::FieldType;
using velor::table::RecordTable;

namespace {

// Reads the field name as Latin-1 and the title as UTF-8, because only the titles carry Turkish
// letters.
GridColumn gridColumn(const char* field, const char* title, int width) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    return c;
}

// A screen in small, built the way the list screens and entry windows use the control set.
class Gallery final : public QWidget {
public:
    // buildTable runs first so that m_table already holds its seven records when the grid is
    // attached and its hooks start reading from it.
    Gallery() {
        resize(860, 560);
        buildTable();
        auto* root = new QHBoxLayout(this);
        root->setContentsMargins(0, 0, 0, 0);
        root->setSpacing(0);

        auto* left = new QWidget(this);
        // Fills the navigation column with the look's Base colour, so it stands apart from the
        // Window-coloured body.
        left->setAutoFillBackground(true);
        left->setBackgroundRole(QPalette::Base);
        auto* leftCol = new QVBoxLayout(left);
        auto* logo =
            new ImageButton(QStringLiteral("logo-wide"), QStringLiteral("Velor Web Sitesi"));
        logo->setIconSize(QSize(110, 30));
        leftCol->addWidget(logo);
        const std::pair<const char*, const char*> nav[] = {
            {"cari", "Cari"},      {"kasa", "Kasa"},
            {"banka", "Banka"},    {"hatirlatma", "Hatırlatmalar"},
            {"rapor", "Raporlar"}, {"yardim", "Yardım"},
            {"kapat", "Kapat"}};
        for (const auto& [picture, caption] : nav) {
            auto* b = new ImageButton(QString::fromLatin1(picture));
            b->setText(QString::fromUtf8(caption));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(26, 26));
            b->setMinimumWidth(96);
            // The navigation buttons are checkable, and only the one captioned Cari starts
            // checked. The string_view comparison checks the text, not the pointer.
            b->setCheckable(true);
            b->setChecked(caption == std::string_view("Cari"));
            leftCol->addWidget(b);
        }
        leftCol->addStretch();
        root->addWidget(left);

        auto* body = new QWidget(this);
        auto* col = new QVBoxLayout(body);
        auto* top = new QHBoxLayout;
        auto* heading = new QLabel(QStringLiteral("Cari Hesaplar"));
        QFont f = heading->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        heading->setFont(f);
        top->addWidget(heading);
        top->addStretch();
        for (const char* p : {"company", "tools", "bell", "theme", "yardim", "win-minimize",
                              "win-maximize", "win-close"})
            top->addWidget(new ImageButton(QString::fromLatin1(p)));
        col->addLayout(top);

        auto* search = new QHBoxLayout;
        auto* edit = new SearchEdit;
        edit->setText(QStringLiteral("kuru gıda"));
        edit->setClearVisible(true);
        // A stretch of 3 against 1 for each combo box gives the search edit most of the row's
        // width.
        search->addWidget(edit, 3);
        auto* category = new QComboBox;
        category->addItem(QStringLiteral("Tümü"));
        search->addWidget(category, 1);
        auto* balance = new QComboBox;
        balance->addItem(QStringLiteral("Sadece Borçlu"));
        search->addWidget(balance, 1);
        for (const char* p : {"search-detail", "print", "menu"})
            search->addWidget(new ImageButton(QString::fromLatin1(p)));
        col->addLayout(search);

        // The grid is not given a parent here; it is reparented into body when it is added to col
        // further down. m_grid stays a non-owning pointer.
        m_grid = new DBGrid;
        m_grid->setObjectName(QStringLiteral("CK_DBGrid"));
        m_grid->setTable(&m_table);
        const GridColumn kod = gridColumn("KOD", "Kod", 90);
        const GridColumn unvan = gridColumn("UNVAN", "Unvan", 250);
        GridColumn starih = gridColumn("STARIH", "Son İşlem", 90);
        // Both the title and the cells of the date column are centred, while the balance column
        // right-aligns only its title.
        starih.titleAlignment = Qt::AlignHCenter;
        starih.alignment = Qt::AlignHCenter;
        GridColumn bakiye = gridColumn("BAKIYE", "Bakiye", 120);
        bakiye.titleAlignment = Qt::AlignRight;
        m_grid->setDesignedColumns({kod, unvan, starih, bakiye});
        m_grid->setTitleHint(QStringLiteral("Sıralamak için tıklayın"));
        // The 12-pixel indent is wider than the mark bars drawn at r.left()+7. Those bars are
        // three pixels wide and end at r.left()+9.
        m_grid->setTextIndent(12);
        // Changes only the balance column's text colour: negative balances take blueText and
        // positive ones redText. A zero balance, such as the third record's, keeps the look's
        // normal text colour.
        m_grid->setCellFormat([this](int row, const GridColumn& c, QStyleOptionViewItem& o) {
            const ThemePalette& nine = CurrentThemePalette();
            // Turns the grid row into a record through recordAt, so the hook reads the record
            // shown on that row.
            const auto id = m_table.recordAt(row);
            if (c.field == u"BAKIYE") {
                const auto units = m_table.amount(id, m_table.fieldIndex(u"BAKIYE")).units();
                if (units != 0)
                    o.palette.setColor(QPalette::Text, units < 0 ? nine.blueText : nine.redText);
            }
        });
        m_grid->setCellPainter([this](QPainter& p, const QRect& r, int row, const GridColumn& c,
                                      GridCellState) {
            const ThemePalette& nine = CurrentThemePalette();
            const auto id = m_table.recordAt(row);
            if (c.field == u"KOD") {
                // A DURUM of 1 draws a green bar before the code and anything else a red one.
                // buildTable gives the fifth record DURUM 0, so exactly one row shows red.
                const bool active = m_table.integer(id, m_table.fieldIndex(u"DURUM")) == 1;
                p.fillRect(QRect(r.left() + 7, r.top() + 8, 3, 16),
                           active ? nine.markGreen : nine.markRed);
            } else if (c.field == u"UNVAN") {
                const int renk = m_table.integer(id, m_table.fieldIndex(u"RENK"));
                // RENK holds i % 5, that is 0 to 4. Only 1 to 4 pick a mark colour, so the first
                // and sixth records get no bar beside the title.
                if (renk >= 1 && renk <= 4)
                    p.fillRect(QRect(r.left() + 7, r.top() + 8, 3, 16), nine.mark(renk));
                int x = r.right() - 22;
                // On even rows the note picture takes the slot 22 pixels from the right edge and
                // pushes the reminder picture to 45, so the two never overlap. Row 0 is divisible
                // by both 2 and 3 and shows both pictures.
                if (row % 2 == 0) {
                    Picture(QStringLiteral("note-state")).paint(&p, QRect(x, r.top() + 8, 16, 16));
                    x = r.right() - 45;
                }
                if (row % 3 == 0)
                    Picture(QStringLiteral("reminder-state"))
                        .paint(&p, QRect(x, r.top() + 8, 16, 16));
            }
        });
        // Puts the table on a record other than the first before the grid is laid out.
        m_table.setRecNo(2);
        col->addWidget(m_grid, 1);

        auto* entry = new QHBoxLayout;
        auto* form = new QFormLayout;
        auto* date = new DateTimeEdit(DateTimeEdit::Kind::Date);
        date->setDate(QDate(2024, 3, 12));
        form->addRow(QStringLiteral("Tarih"), date);
        auto* time = new DateTimeEdit(DateTimeEdit::Kind::Time);
        time->setTime(QTime(14, 30, 5));
        form->addRow(QStringLiteral("Saat"), time);
        auto* amount = new CurrencyEdit;
        amount->setCurrency(QStringLiteral("TL"));
        // With four decimal places in an Amount's units, 12345000 units reads as 1.234,50 TL while
        // the edit is unfocused.
        amount->setValue(velor::Amount::fromUnits(12345000));
        form->addRow(QStringLiteral("İşlem Tutarı"), amount);
        auto* code = new ButtonEdit;
        code->setText(QStringLiteral("00000009"));
        code->setRightButton(QStringLiteral("ellipsis"), QStringLiteral("Hızlı Metinler"));
        form->addRow(QStringLiteral("İşlem No"), code);
        entry->addLayout(form, 2);

        auto* checks = new CheckList;
        checks->addEntry(QStringLiteral("Kod"), true);
        checks->addEntry(QStringLiteral("Özel Kod"), false);
        checks->addEntry(QStringLiteral("Unvan"), true);
        checks->addEntry(QStringLiteral("Bakiye"), true);
        checks->setCurrentRow(2);
        checks->setMaximumHeight(110);
        entry->addWidget(checks, 1);

        auto* buttons = new QVBoxLayout;
        auto* ok = new Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"));
        ok->setAccent(true);
        buttons->addWidget(ok);
        buttons->addWidget(new Button(QStringLiteral("Kapat"), QStringLiteral("Kapat ( Esc )")));
        buttons->addWidget(
            new FlatButton(QStringLiteral("Detaylı Arama Aktif - 12 Kayıt Bulundu")));
        // The loading picture is parented to this host rather than added to a layout. The host's
        // minimum height of 56 keeps room for it in the button column.
        auto* spinnerHost = new QWidget;
        spinnerHost->setMinimumHeight(56);
        m_loading = new LoadingPicture(spinnerHost);
        buttons->addWidget(spinnerHost);
        entry->addLayout(buttons, 1);
        col->addLayout(entry);
        root->addWidget(body, 1);
    }

    // What a screen does once it is shown: stretch the title column, show the loading picture.
    void settle() {
        // settle runs only after the window has been exposed, when the viewport has its laid-out
        // width for the title column to fill.
        FitGridColumn(m_grid, QStringLiteral("UNVAN"), m_grid->viewport()->width());
        m_loading->showCentered();
    }

private:
    void buildTable() {
        // Every field is added with size 100, whatever its type.
        for (const auto& [name, type] : {std::pair{"KOD", FieldType::Text},
                                         {"UNVAN", FieldType::Text},
                                         {"STARIH", FieldType::Date},
                                         {"BAKIYE", FieldType::Amount},
                                         {"DURUM", FieldType::Integer},
                                         {"RENK", FieldType::Integer}})
            m_table.addField(QString::fromLatin1(name), type, 100);
        // Sets the grouped two-decimal display format on the balance field, matching the form
        // FormatAmount is tested with.
        m_table.setDisplayFormat(m_table.fieldIndex(u"BAKIYE"), QStringLiteral("#,##0.00"));
        const char* titles[] = {"KURU GIDA TİCARET", "ÖZ MARMARA İNŞAAT", "BEYAZ EŞYA LTD",
                                "DENİZ NAKLİYAT",    "ÇINAR KIRTASİYE",   "YILDIZ TEKSTİL",
                                "ANADOLU OTOMOTİV"};
        const qint64 balances[] = {12345000, -5002500, 0, 98765432, -150000, 7500000, 1000};
        for (int i = 0; i < 7; ++i) {
            m_table.append();
            // The code is zero-padded to four digits after a C, so the first record gets C0001 and
            // the seventh C0007.
            m_table.fieldByName(u"KOD").setString(
                QStringLiteral("C%1").arg(i + 1, 4, 10, QChar('0')));
            m_table.fieldByName(u"UNVAN").setString(QString::fromUtf8(titles[i]));
            // The last-transaction dates start from one base day and advance three days per
            // record.
            m_table.fieldByName(u"STARIH").setDate(QDate(2024, 3, 1).addDays(i * 3));
            m_table.fieldByName(u"BAKIYE").setAmount(velor::Amount::fromUnits(balances[i]));
            m_table.fieldByName(u"DURUM").setInteger(i == 4 ? 0 : 1);
            m_table.fieldByName(u"RENK").setInteger(i % 5);
            m_table.post();
        }
    }

    // The table is a plain member, while the grid and the loading picture belong to the widget
    // tree and are reached only through the two pointers below.
    RecordTable m_table{QStringLiteral("T_CariKart")};
    DBGrid* m_grid = nullptr;
    LoadingPicture* m_loading = nullptr;
};

// Averages the grey level of every fourth pixel in each direction, which is enough to tell a light
// rendering from a dark one.
double meanLuminance(const QImage& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            sum += qGray(img.pixel(x, y));
    return sum / ((img.height() / 4 + 1) * (img.width() / 4 + 1));
}

QImage render(bool dark) {
    // The look is applied before the Gallery is built, so every control is created under the look
    // being tested.
    ApplyLook(dark, 0);
    Gallery gallery;
    gallery.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&gallery));
    gallery.settle();
    // Waits two animation steps so the loading picture has drawn at least once before the grab.
    QTest::qWait(2 * LoadingPicture::StepMs);
    const QImage image = gallery.grab().toImage();
    // With VELOR_GALLERY_DIR set, the grab is saved into that folder as widgets-light.png or
    // widgets-dark.png. When the variable is empty, nothing is written.
    const QString folder = qEnvironmentVariable("VELOR_GALLERY_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(dark ? QStringLiteral("widgets-dark.png")
                                              : QStringLiteral("widgets-light.png")));
    return image;
}

} // namespace

// Guards the one-look rule: every control of a screen must take its colours from the applied
// look, so the dark look renders dark and the light one light, window background included.
// (VELOR_GALLERY_DIR=folder keeps the two pictures for a person to look at.)
TEST(Gallery, BothLooksReachEveryControl) {
    const QImage light = render(false);
    const QImage dark = render(true);
    // Puts back the light default look before the checks, since the second render left the dark
    // look applied for every later test.
    ApplyLook(false, 0);
    EXPECT_GT(meanLuminance(light), 180);
    EXPECT_LT(meanLuminance(dark), 90);
    // A pixel three in from the bottom-right corner must match the applied look's Window colour
    // exactly, which shows the window background follows the look as well.
    EXPECT_EQ(light.pixelColor(light.width() - 3, light.height() - 3),
              LookPalette(false, 0).color(QPalette::Window));
    EXPECT_EQ(dark.pixelColor(dark.width() - 3, dark.height() - 3),
              LookPalette(true, 0).color(QPalette::Window));
}
