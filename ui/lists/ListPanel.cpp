/*
 * Builds one list panel from a ListDescription: a top row of buttons, a search row with the
 * quick-search edit, filter boxes and detailed-search banner, the grid, a footer and a bottom row
 * with the count label, all named from the description's prefix. The panel never filters by
 * itself. It emits filterRequested when the search text, the search field or an enabled filter box
 * changes, unless m_quiet is set during resetQuickControls, and it emits signals that ask the page
 * to start or end a detailed search. Key presses reach it through an event filter on the edit and
 * the grid, which move the table cursor, hand keys to the shared CommandTable or pass them to the
 * edit. Column, FinishColumns and the record hooks help pages describe, format and paint grid
 * columns over the description's RecordTable.
 */
#include "ui/lists/ListPanel.h"

#include "ui/lists/CommandTable.h"
#include "ui/lists/ListParts.h"
#include "ui/shell/GridSetting.h"

#include "platform/table/RecordTable.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/WindowUtils.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace velor::lists {

using namespace velor::widgets;

// Field and print format are read as Latin-1 and the title as UTF-8, so titles can hold non-ASCII
// letters; a width of 0 or less keeps the column's default width.
GridColumn Column(const char* field, const char* title, bool visible, int width, int printWidth,
                  const char* printFormat) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.visible = visible;
    if (width > 0)
        c.width = width;
    c.printWidth = printWidth;
    c.printFormat = QString::fromLatin1(printFormat);
    return c;
}

void FinishColumns(GridColumns& columns, const QStringList& centred,
                   const QString& printedAsShown) {
    for (GridColumn& c : columns) {
        // A field listed in centred gets both its cells and its title centred.
        if (centred.contains(c.field)) {
            c.alignment = Qt::AlignCenter;
            c.titleAlignment = Qt::AlignCenter;
        }
        // Only the column whose field equals printedAsShown is printed with its display text.
        if (c.field == printedAsShown)
            c.printDisplayText = true;
    }
}

ListPanel::ListPanel(const ListDescription& description, CommandTable* commands, QWidget* frame)
    : QWidget(frame)
    , m_description(description)
    , m_commands(commands) {
    setObjectName(m_description.prefix + QStringLiteral("_Panel"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 10, 16, 10);
    // The build steps run in this order because each adds its row under the one before, and
    // buildFieldMenu connects to Edit, which buildSearch creates.
    buildTop();
    buildSearch();
    buildGrid();
    buildBottom();
    buildFieldMenu();

    // The grid's popup menu is parented to the grid and starts empty here.
    Menu = new QMenu(Grid);
    Menu->setObjectName(m_description.prefix + QStringLiteral("_PopupMenu2"));
    connect(MenuButton, &QToolButton::clicked, this, [this] {
        ShowPopupMenu(Menu, MenuButton, QPoint(-m_description.menuOffset, 53), PopupDirection::Down,
                      MenuButton);
    });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is mapped from the grid's viewport to screen coordinates for the popup.
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Menu->popup(Grid->viewport()->mapToGlobal(at)); });

    // The loading picture centres in the whole frame, not in this panel.
    Loading = new LoadingPicture(frame);
    Loading->setObjectName(m_description.prefix + QStringLiteral("_Loading"));
    Loading->hide();
}

void ListPanel::buildTop() {
    TopLayout = new QHBoxLayout;
    DetailButton = new ImageButton(QStringLiteral("search-detail"),
                                   QStringLiteral("Detaylı Ara ( Ctrl+F3 )"), this);
    PrintButton =
        new ImageButton(QStringLiteral("print"), QStringLiteral("Yazdır ( Ctrl+Y )"), this);
    MenuButton = new ImageButton(QStringLiteral("menu"), QStringLiteral("Menu"), this);
    const QString p = m_description.prefix;
    DetailButton->setObjectName(p + QStringLiteral("_Button1"));
    PrintButton->setObjectName(p + QStringLiteral("_Button2"));
    MenuButton->setObjectName(p + QStringLiteral("_Button3"));
    TopLayout->addStretch(1);
    TopLayout->addWidget(DetailButton);
    TopLayout->addWidget(PrintButton);
    TopLayout->addWidget(MenuButton);
    // The cast holds because layout() is the QVBoxLayout made in the constructor; TopLayout is
    // kept so addHeading can insert at its front.
    static_cast<QVBoxLayout*>(layout())->addLayout(TopLayout);
    connect(DetailButton, &QToolButton::clicked, this, &ListPanel::detailedSearchRequested);
}

void ListPanel::buildSearch() {
    const QString p = m_description.prefix;
    auto* row = new QHBoxLayout;
    Edit = new SearchEdit(this);
    Edit->setObjectName(p + QStringLiteral("_Edit1"));
    Edit->setLeftButton(QStringLiteral("dropdown"));
    Edit->setRightButton(QStringLiteral("clear"));
    row->addWidget(Edit, 1);
    // Boxes are named _ComboBox1, _ComboBox2, … in description order and kept in Filters.
    for (int i = 0; i < m_description.filters.size(); ++i) {
        const FilterCombo& f = m_description.filters[i];
        auto* box = new QComboBox(this);
        box->setObjectName(p + QStringLiteral("_ComboBox%1").arg(i + 1));
        box->addItems(f.items);
        box->setMinimumWidth(f.minimumWidth);
        if (f.visibleRows > 0)
            box->setMaxVisibleItems(f.visibleRows);
        // A box changed by the program (while disabled) does not filter.
        if (f.filters)
            connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
                // m_quiet blocks it too, so resetQuickControls can reset boxes without filtering.
                if (box->isEnabled() && !m_quiet)
                    Q_EMIT filterRequested();
            });
        row->addWidget(box);
        Filters << box;
    }
    // The banner's text is replaced by showDetailedCount once a detailed search is on; both
    // detailed-search widgets start hidden.
    DetailBanner = new FlatButton(QStringLiteral("Detaylı Arama Aktif - 0 Kayıt Bulundu"), this);
    DetailBanner->setObjectName(p + QStringLiteral("_DButton1"));
    EndDetailButton = new FlatButton(QString(), this);
    EndDetailButton->setObjectName(p + QStringLiteral("_DButton2"));
    EndDetailButton->setIcon(Picture(QStringLiteral("close")));
    EndDetailButton->setHint(QStringLiteral("Detaylı Aramayı Kapat"));
    DetailBanner->hide();
    EndDetailButton->hide();
    Edit->setVisible(m_description.searchEdit);
    // Without a search edit a stretch follows the filter boxes, so they sit at the left.
    if (!m_description.searchEdit)
        row->addStretch(1);
    row->addWidget(DetailBanner, 1);
    row->addWidget(EndDetailButton);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    // QuickSearch keeps the placeholder in the edit; its filter requests are passed on only while
    // not quiet.
    m_quick = new QuickSearch(Edit, this);
    connect(m_quick, &QuickSearch::filterRequested, this, [this] {
        if (!m_quiet)
            Q_EMIT filterRequested();
    });
    // The filter sees the edit's key presses before the edit does; see editKey.
    Edit->installEventFilter(this);
    connect(DetailBanner, &QPushButton::clicked, this, &ListPanel::detailedSearchRequested);
    connect(EndDetailButton, &QPushButton::clicked, this, &ListPanel::endDetailedRequested);
}

void ListPanel::buildGrid() {
    GridPanel = new QWidget(this);
    GridPanel->setObjectName(m_description.prefix + QStringLiteral("_GrigPanel"));
    GridLayout = new QVBoxLayout(GridPanel);
    GridLayout->setContentsMargins(0, 0, 0, 0);
    GridLayout->setSpacing(4);
    Grid = new DBGrid(GridPanel);
    Grid->setObjectName(m_description.prefix + QStringLiteral("_DBGrid"));
    Grid->setTable(m_description.table);
    Grid->setDesignedColumns(m_description.columns);
    // Grid key presses go through gridKey before the grid sees them.
    Grid->installEventFilter(this);
    GridLayout->addWidget(Grid, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(GridPanel, 1);
}

void ListPanel::buildBottom() {
    FooterLayout = new QVBoxLayout;
    FooterLayout->setContentsMargins(0, 0, 0, 0);
    static_cast<QVBoxLayout*>(layout())->addLayout(FooterLayout);
    BottomLayout = new QHBoxLayout;
    CountLabel = new QLabel(QStringLiteral("0 / 0"), this);
    CountLabel->setObjectName(m_description.prefix + QStringLiteral("_LabelKayit"));
    BottomLayout->addWidget(CountLabel);
    BottomLayout->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(BottomLayout);
}

void ListPanel::buildFieldMenu() {
    FieldMenu = new QMenu(this);
    FieldMenu->setObjectName(m_description.prefix + QStringLiteral("_PopupMenu1"));
    m_fieldGroup = new QActionGroup(FieldMenu);
    // Each search field's index is its tag, stored as the action's data; the action group is
    // exclusive, so one field is checked at a time.
    for (int tag = 0; tag < m_description.searchFields.size(); ++tag) {
        QAction* a = FieldMenu->addAction(m_description.searchFields[tag]);
        a->setCheckable(true);
        a->setData(tag);
        m_fieldGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { selectSearchField(tag); });
    }
    FieldMenu->addSeparator();
    QAction* detailed = FieldMenu->addAction(QStringLiteral("Detaylı Arama Yap"));
    // With a widget-only context the menu shows Ctrl+F3, while the key itself is handled in
    // editKey or by the DetayliAra command.
    detailed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    detailed->setShortcutContext(Qt::WidgetShortcut);
    detailed->setShortcutVisibleInContextMenu(true);
    connect(detailed, &QAction::triggered, this, &ListPanel::detailedSearchRequested);
    connect(Edit, &SearchEdit::leftButtonClicked, this, [this] {
        ShowPopupMenu(FieldMenu, Edit, QPoint(Edit->width() - m_description.fieldMenuOffset, 32));
    });
}

QString ListPanel::placeholder() const {
    return m_quick->placeholder();
}

QString ListPanel::searchText() const {
    const QString t = Edit->text();
    // Text that equals the placeholder once trimmed counts as no search: with placeholder "Name",
    // an edit showing "Name " gives an empty string.
    return t.trimmed() == m_quick->placeholder() ? QString() : t;
}

void ListPanel::selectSearchField(int tag) {
    const QList<QAction*> items = m_fieldGroup->actions();
    // A tag out of range is ignored, e.g. tag 3 with three search fields.
    if (tag < 0 || tag >= items.size())
        return;
    items[tag]->setChecked(true);
    m_searchField = tag;
    m_quick->setPlaceholder(m_description.searchFields[tag]);
    // A disabled edit means a reset is under way, so choosing a field then does not filter.
    if (Edit->isEnabled() && !m_quiet)
        Q_EMIT filterRequested();
}

bool ListPanel::takeSkip() {
    return m_quick->takeSkip();
}

void ListPanel::resetQuickControls(const std::function<void()>& resetFilters) {
    // m_quiet is set and the edit and boxes are disabled before the placeholder and the caller's
    // resetFilters run, so neither emits filterRequested; everything is enabled again at the end.
    m_quiet = true;
    Edit->setEnabled(false);
    for (QComboBox* box : Filters)
        box->setEnabled(false);
    m_quick->showPlaceholder();
    if (resetFilters)
        resetFilters();
    Edit->setEnabled(true);
    for (QComboBox* box : Filters)
        box->setEnabled(true);
    m_quiet = false;
}

void ListPanel::setDetailed(bool detailed) {
    m_detailed = detailed;
    Edit->setVisible(!detailed && m_description.searchEdit);
    for (QComboBox* box : Filters)
        box->setVisible(!detailed);
    DetailBanner->setVisible(detailed);
    EndDetailButton->setVisible(detailed);
}

void ListPanel::runDetailedSearch(QDialog* window) {
    Grid->setFocus();
    // The dialog runs modally. Only acceptance switches to detailed mode and filters; the grid
    // gets the focus back either way.
    if (window->exec() == QDialog::Accepted) {
        setDetailed(true);
        Q_EMIT filterRequested();
    }
    Grid->setFocus();
}

void ListPanel::endDetailedSearch(const std::function<void()>& resetFilters) {
    // The reset runs quietly first, then detailed mode ends and a single filterRequested is
    // emitted.
    resetQuickControls(resetFilters);
    setDetailed(false);
    Q_EMIT filterRequested();
}

void ListPanel::showDetailedCount(int count) {
    // Ignored outside detailed mode; a positive count is formatted with the "##,##0" pattern, and
    // 0 shows the not-found text.
    if (!m_detailed)
        return;
    DetailBanner->setText(count > 0 ? QStringLiteral("Detaylı Arama Aktif - ") +
                                          FormatCount(QStringLiteral("##,##0"), count) +
                                          QStringLiteral(" Kayıt Bulundu")
                                    : QStringLiteral("Detaylı Arama Aktif -  Kayıt Bulunamadı"));
}

void ListPanel::showCounts(qsizetype shown, qsizetype loaded) {
    CountLabel->setText(CountsText(shown, loaded));
}

void ListPanel::setLoading(bool loading, int dy) {
    // Hiding the grid panel while loading also stops F9-F12 in CardMovementsPage; dy goes to the
    // picture's centring.
    GridPanel->setVisible(!loading);
    if (loading) {
        CountLabel->setText(QStringLiteral("Yükleniyor..."));
        Loading->showCentered(dy);
    } else {
        Loading->hide();
    }
}

void ListPanel::addHeading(const QString& text) {
    auto* heading = new QLabel(text, this);
    heading->setObjectName(QStringLiteral("ScreenTitle"));
    QFont font = heading->font();
    // Five points larger than the label's default font and bold, placed first in the top row,
    // ahead of its stretch.
    font.setPointSizeF(font.pointSizeF() + 5);
    font.setBold(true);
    heading->setFont(font);
    TopLayout->insertWidget(0, heading);
}

CardButtons ListPanel::addCardButtons() {
    CardButtons b;
    b.add = new Button(QStringLiteral("Ekle"), QStringLiteral("Ekle ( Ctrl+E )"), this);
    b.change = new Button(QStringLiteral("Değiştir"), QStringLiteral("Değiştir ( Ctrl+D )"), this);
    b.remove = new Button(QStringLiteral("Sil"), QStringLiteral("Sil ( Ctrl+S )"), this);
    b.total = new Button(QString(), QStringLiteral("Listeyi Topla ( Ctrl+T )"), this);
    b.total->setIcon(Picture(QStringLiteral("sum")));
    b.movements = new Button(QStringLiteral("Hesap Hareketleri"),
                             QStringLiteral("Hesap Hareketleri ( Enter )"), this);
    b.movements->setAccent(true);
    // Numbering continues after the top row's _Button1 to _Button3, so the card buttons are
    // _Button4 to _Button8.
    int n = 4;
    for (Button* button : {b.add, b.change, b.remove, b.total, b.movements}) {
        button->setObjectName(m_description.prefix + QStringLiteral("_Button%1").arg(n++));
        BottomLayout->addWidget(button);
    }
    return b;
}

void ListPanel::focusQuickSearch() {
    // Starting a quick search from detailed mode asks the page to end it first; the edit is
    // focused either way.
    if (m_detailed)
        Q_EMIT endDetailedRequested();
    Edit->setFocus();
    Edit->selectAll();
}

void ListPanel::addListCommands(const QString& p, const ListActions& a) {
    using QKS = QKeySequence;
    // Adds the standard list commands under prefix p. Listeyi Topla and Listeyi Yazdır are
    // available only while a.hasRow says so and the others always; any ListActions member left
    // empty leaves its command unbuilt.
    m_commands->add({
        MakeCommand(p + QStringLiteral("Yenile"), QStringLiteral("Yenile"), {QKS(Qt::Key_F5)}, {},
                    a.refresh),
        MakeCommand(p + QStringLiteral("HizliAra"), QStringLiteral("Hızlı Ara"), {QKS(Qt::Key_F3)},
                    {}, a.quickSearch),
        MakeCommand(p + QStringLiteral("DetayliAra"), QStringLiteral("Detaylı Ara"),
                    {QKS(Qt::CTRL | Qt::Key_F3)}, {}, a.detailedSearch),
        MakeCommand(p + QStringLiteral("ListeyiTopla"), QStringLiteral("Listeyi Topla"),
                    {QKS(Qt::CTRL | Qt::Key_T)}, a.hasRow, a.total),
        MakeCommand(p + QStringLiteral("ListeyiYazdir"), QStringLiteral("Listeyi Yazdır"),
                    {QKS(Qt::CTRL | Qt::Key_Y), QKS(Qt::CTRL | Qt::Key_P)}, a.hasRow, a.print),
        MakeCommand(p + QStringLiteral("Ayrintilar"), QStringLiteral("Ayrıntılar"),
                    {QKS(Qt::CTRL | Qt::Key_A)}, {},
                    [this] {
                        // Ayrıntılar acts on the panel itself, so it is always built.
                        ShowGridSettings(Grid, m_description.stretchedField);
                        Grid->setFocus();
                    }),
        MakeMarkCommand(p + QStringLiteral("isaretle"), a.canMark, a.mark),
    });
}

void ListPanel::setRecordFormat(RecordFormat format) {
    velor::table::RecordTable* t = m_description.table;
    // The lambda holds the table, not the description, and skips rows outside the table, so the
    // grid can ask for rows the table no longer has.
    Grid->setCellFormat([t, format = std::move(format)](int row, const GridColumn& c,
                                                        QStyleOptionViewItem& option) {
        if (row >= 0 && row < t->rowCount())
            format(t->recordAt(row), c, option);
    });
}

void ListPanel::setRecordPainter(int idField, RecordPainter painter) {
    velor::table::RecordTable* t = m_description.table;
    Grid->setCellPainter([t, idField, painter = std::move(painter)](QPainter& p, const QRect& rect,
                                                                    int row, const GridColumn& c,
                                                                    GridCellState) {
        if (row < 0 || row >= t->rowCount())
            return;
        const velor::table::RecordId rec = t->recordAt(row);
        // Records whose idField value is 0 or less are skipped by the painter.
        if (t->integer(rec, idField) > 0)
            painter(p, rect, rec, c);
    });
}

bool ListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only key presses are taken here; every other event goes to the base filter.
        if (watched == Edit)
            return editKey(key);
        if (watched == Grid)
            return gridKey(key);
    }
    return QWidget::eventFilter(watched, event);
}

bool ListPanel::editKey(QKeyEvent* event) {
    velor::table::RecordTable* t = m_description.table;
    switch (event->key()) {
    case Qt::Key_Down:
        // Up and Down move the table cursor while the focus stays in the edit.
        t->next();
        return true;
    case Qt::Key_Up:
        t->prior();
        return true;
    // Escape hands the focus to the grid.
    case Qt::Key_Escape:
        Grid->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and keypad Enter both emit searchEntered.
        Q_EMIT searchEntered();
        return true;
    default:
        break;
    }
    if (KeyMatches(event, {QKeySequence(Qt::CTRL | Qt::Key_F3)})) {
        Q_EMIT detailedSearchRequested();
        return true;
    }
    // Only the description's editCommands are looked up; with none, the remaining keys reach the
    // edit.
    return !m_description.editCommands.isEmpty() &&
           m_commands->handleKey(event, m_description.editCommands);
}

bool ListPanel::gridKey(QKeyEvent* event) {
    // Rows are never deleted from the grid itself.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier))
        return true;
    // A command key is taken even when its command is unavailable (see handleKey), so it never
    // reaches the grid or the edit.
    if (m_commands->handleKey(event))
        return true;
    // Other keys go to the edit only while it is visible and enabled; while it is hidden in a
    // detailed search or disabled during a reset, they stay with the grid.
    if (Edit->isVisible() && Edit->isEnabled())
        return StartTypingInto(event, Edit);
    return false;
}

} // namespace velor::lists
