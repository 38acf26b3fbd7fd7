#pragma once

#include "platform/widgets/ShellDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QStackedWidget;
class Tfrm_Main;

namespace velor::widgets {
class Button;
class DBGrid;
} // namespace velor::widgets

// Gives the main window's "Kategori Tanımları" its window.
void RegisterKategoriWindow(Tfrm_Main* main);

// The account categories: the list with the number of cards in each ("Kayıt"), adding and
// renaming on the service, deleting through the delete confirmation. When it closes after a
// change, the category boxes of the open lists and the account list's category column follow.
class Tfrm_Kategori final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Kategori(QWidget* parent);

    enum class Mode { Add, Change };
    Mode mode() const { return m_mode; }
    bool editShown() const;

    void Ekle();
    void Degistir();
    void Sil();
    void Onayla();
    void Geri();

    velor::widgets::DBGrid* DBGrid1 = nullptr;
    velor::widgets::Button* Button1 = nullptr; // Ekle
    velor::widgets::Button* Button2 = nullptr; // Değiştir
    velor::widgets::Button* Button3 = nullptr; // Sil
    QLabel* LabelDurum = nullptr;
    QLineEdit* Edit1 = nullptr;
    velor::widgets::Button* Button4 = nullptr; // Onayla
    velor::widgets::Button* Button5 = nullptr; // Geri

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildList();
    QWidget* buildEdit();
    void countCards();
    void showList();
    void showEdit(Mode mode, const QString& heading, const QString& name);
    int currentId() const;
    QString currentName() const;
    bool handleKey(QKeyEvent* event);
    void followOnScreens();

    QStackedWidget* m_pages = nullptr; // child
    QWidget* m_listPage = nullptr;
    QWidget* m_editPage = nullptr;
    Mode m_mode = Mode::Add;
    int m_savedId = 0;
    bool m_added = false;
    bool m_renamed = false;
    bool m_deleted = false;
};
