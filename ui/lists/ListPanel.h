#pragma once

#include "platform/table/FieldTypes.h"
#include "platform/widgets/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QActionGroup;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QMenu;
class QVBoxLayout;

class QPainter;
class QRect;
class QStyleOptionViewItem;

namespace velor::table {
class RecordTable;
}

namespace velor::widgets {
class Button;
class DBGrid;
class FlatButton;
class ImageButton;
class LoadingPicture;
class SearchEdit;
} // namespace velor::widgets

namespace velor::lists {

class CommandTable;
class QuickSearch;

// A grid column: field, title, shown, width (0: the grid's own), print width and print format.
velor::widgets::GridColumn Column(const char* field, const char* title, bool visible, int width,
                                  int printWidth, const char* printFormat = "");

// Centres the named columns (text and title) and prints one of them with its display text.
void FinishColumns(velor::widgets::GridColumns& columns, const QStringList& centred,
                   const QString& printedAsShown);

// A filter box beside the quick-search edit.
struct FilterCombo {
    QStringList items; // empty: the screen fills it (categories)
    int minimumWidth = 140;
    int visibleRows = 0; // 0: Qt's default
    // False for a box whose changes the screen handles itself (a period that loads again).
    bool filters = true;
};

// What a list panel is made from. Object names start with the prefix ("CK" gives CK_Edit1,
// CK_DBGrid, CK_PopupMenu2 …), as the screens and their tests name the controls.
struct ListDescription {
    QString prefix;
    velor::table::RecordTable* table = nullptr;
    velor::widgets::GridColumns columns;
    QString stretchedField; // takes the width the other columns leave
    // Captions of the quick-search fields; an item's tag is its index.
    QStringList searchFields;
    // Left edge of the field menu, this many pixels left of the edit's right edge.
    int fieldMenuOffset = 291;
    QList<FilterCombo> filters;
    // The context menu opens this many pixels left of the menu button.
    int menuOffset = 185;
    // Ids of the commands whose keys also work in the quick-search edit.
    QStringList editCommands;
    // False for a list searched by its boxes alone: no quick-search edit.
    bool searchEdit = true;
};

// The buttons under a card list (_Button4 to _Button8).
struct CardButtons {
    velor::widgets::Button* add = nullptr;       // Ekle
    velor::widgets::Button* change = nullptr;    // Değiştir
    velor::widgets::Button* remove = nullptr;    // Sil
    velor::widgets::Button* total = nullptr;     // Listeyi Topla
    velor::widgets::Button* movements = nullptr; // Hesap Hareketleri
};

// What the commands every list has do, for the screen to fill in; an empty one is not built yet.
struct ListActions {
    std::function<void()> refresh;        // "Yenile" (F5)
    std::function<void()> quickSearch;    // "Hızlı Ara" (F3)
    std::function<void()> detailedSearch; // "Detaylı Ara" (Ctrl+F3)
    std::function<void()> total;          // "Listeyi Topla" (Ctrl+T)
    std::function<void()> print;          // "Listeyi Yazdır" (Ctrl+Y, Ctrl+P)
    std::function<bool()> hasRow;         // when totals and printing are available
    std::function<bool()> canMark;        // when "İşaretle" is available
    std::function<void(int colour)> mark;
};

// One list of a screen: heading row with the detailed-search, print and menu buttons; quick
// search (edit with a field menu, filter boxes) or, in its place, the "Detaylı Arama Aktif"
// banner; the grid; the count label and the screen's buttons; the loading picture. The panel
// does the mechanics every list shares and asks the screen, by signals, for what is its own.
class ListPanel final : public QWidget {
    Q_OBJECT
public:
    ListPanel(const ListDescription& description, CommandTable* commands, QWidget* frame);

    const ListDescription& description() const { return m_description; }
    CommandTable* commands() const { return m_commands; }

    // ---- controls ----
    QHBoxLayout* TopLayout = nullptr; // the screen's heading goes first, before the stretch
    velor::widgets::ImageButton* DetailButton = nullptr;   // _Button1
    velor::widgets::ImageButton* PrintButton = nullptr;    // _Button2
    velor::widgets::ImageButton* MenuButton = nullptr;     // _Button3
    velor::widgets::SearchEdit* Edit = nullptr;            // _Edit1
    QList<QComboBox*> Filters;                             // _ComboBox1, _ComboBox2
    velor::widgets::FlatButton* DetailBanner = nullptr;    // _DButton1
    velor::widgets::FlatButton* EndDetailButton = nullptr; // _DButton2
    QWidget* GridPanel = nullptr;                          // _GrigPanel
    QVBoxLayout* GridLayout = nullptr;
    velor::widgets::DBGrid* Grid = nullptr; // _DBGrid
    QMenu* FieldMenu = nullptr;             // _PopupMenu1
    QMenu* Menu = nullptr;                  // _PopupMenu2
    QVBoxLayout* FooterLayout = nullptr;    // between the grid and the bottom row
    QLabel* CountLabel = nullptr;           // _LabelKayit
    QHBoxLayout* BottomLayout = nullptr;    // the screen's buttons, after the stretch
    velor::widgets::LoadingPicture* Loading = nullptr;

    // ---- quick search ----
    int searchField() const { return m_searchField; }
    QString placeholder() const;
    // The search text as typed, unless it is the placeholder.
    QString searchText() const;
    // Chooses the field (checks its item, clears the edit to its caption) and filters when
    // the edit is enabled.
    void selectSearchField(int tag);
    // True once after an entry or exit of the edit that must not filter.
    bool takeSkip();
    // With the quick controls disabled (so that they do not filter): the placeholder back,
    // then `resetFilters` puts the boxes to their start; enabled again afterwards.
    void resetQuickControls(const std::function<void()>& resetFilters);
    // Whether the quick controls are being set up (their changes must not filter).
    bool quickControlsQuiet() const { return m_quiet; }

    // ---- detailed search ----
    bool isDetailed() const { return m_detailed; }
    // Swaps the quick controls for the banner (and back).
    void setDetailed(bool detailed);
    // Runs the screen's detailed-search window; accepted, the banner takes the quick controls'
    // place and the list filters. The grid has the focus before and after.
    void runDetailedSearch(QDialog* window);
    // Back to the quick search: the quick controls reset (`resetFilters` puts the boxes to
    // their start), the banner gone, the list filtered.
    void endDetailedSearch(const std::function<void()>& resetFilters);
    // "Detaylı Arama Aktif - n Kayıt Bulundu" (or "… -  Kayıt Bulunamadı").
    void showDetailedCount(int count);

    // ---- counts and loading ----
    void showCounts(qsizetype shown, qsizetype loaded);
    // Hides the grid and shows the loading picture (`dy` above the frame's centre), and back.
    void setLoading(bool loading, int dy = 0);

    // Declares the commands every list has, ids the prefix given + "Yenile", "HizliAra",
    // "DetayliAra", "ListeyiTopla", "ListeyiYazdir", "Ayrintilar" (the column window on this
    // grid, its stretched column absorbing) and "isaretle".
    void addListCommands(const QString& idPrefix, const ListActions& actions);

    // A card list's heading ("Cari Hesaplar") at the start of the top row.
    void addHeading(const QString& text);
    // "Ekle", "Değiştir", "Sil", the sum and "Hesap Hareketleri" after the count.
    CardButtons addCardButtons();

    // Focus to the edit with its text selected, after ending a detailed search.
    void focusQuickSearch();

    // Cell colours and drawings by the record a row shows; rows of the filtered table only,
    // and (painter) records with an id above 0 only.
    using RecordFormat = std::function<void(
        velor::table::RecordId, const velor::widgets::GridColumn&, QStyleOptionViewItem&)>;
    using RecordPainter = std::function<void(QPainter&, const QRect&, velor::table::RecordId,
                                             const velor::widgets::GridColumn&)>;
    void setRecordFormat(RecordFormat format);
    void setRecordPainter(int idField, RecordPainter painter);

Q_SIGNALS:
    void filterRequested();
    void detailedSearchRequested();
    void endDetailedRequested();
    // Enter in the quick-search edit.
    void searchEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTop();
    void buildSearch();
    void buildGrid();
    void buildBottom();
    void buildFieldMenu();
    bool editKey(QKeyEvent* event);
    bool gridKey(QKeyEvent* event);

    ListDescription m_description;
    CommandTable* m_commands = nullptr;
    QuickSearch* m_quick = nullptr; // child
    QActionGroup* m_fieldGroup = nullptr;
    int m_searchField = 0;
    bool m_detailed = false;
    bool m_quiet = false;
};

} // namespace velor::lists
