#pragma once

// "Cari Seçimi": where a representative chooses the dealer to act for. It is also his
// order-status board: eight buttons with counters list the dealers in one state, a search box
// finds dealers by text, a panel shows the focused dealer's details, and the list's popup menu
// runs the reports and asks for a dealer's open balances. Choosing writes the dealer into the
// session's login record (Session::setCustomer); "Vazgeç" ends the program.

#include "core/gateway/memtable.h"

#include <QDate>
#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;

class TServerMethods1Client;

namespace vk {
class DataGrid;
class Session;
class TableReader;
} // namespace vk

class Tseccari : public QDialog {
    Q_OBJECT
public:
    explicit Tseccari(vk::Session& session, QWidget* parent = nullptr);
    ~Tseccari() override;

    // The counters, read once when the window is prepared. False when the server could not be
    // reached (the connection message was shown); a failed call raises its error.
    bool SepetSayisiYaz();
    bool TusSonuclari();
    bool prepare() { return SepetSayisiYaz() && TusSonuclari(); }

    // Opens the window over parent, prepared, and runs it: its result, or kNotShown when it
    // could not be prepared (the error was shown).
    static constexpr int kNotShown = -1;
    static constexpr int kProgramEnded = 2; // "Vazgeç": nothing more is to be done

    // showBalances opens a dealer's balances for "Bakiyelerini Göster" (none: the item does
    // nothing).
    static int CariSecimiAc(vk::Session& session, QWidget* parent,
                            const std::function<void(int carino)>& showBalances = {});

    void CarileriAra();
    void DurumCarileriGetir(int n);
    void CariSec();
    void Button2Click(); // "Vazgeç"
    void NEdit1KeyDown();
    void C1Click();                       // "Cari Özeti Göster"
    void CariAlSatTablosuSatcl1Click();   // "Cari Alış Satış Tablosu (Satıcılı)"
    void CariTopluAlacakVadeleri1Click(); // "Cari Toplu Alacak Vadeleri"
    void B1Click();                       // "Bakiyelerini Göster"

    vk::MemTable CARILER;

    QToolButton* sBitBtn2; // "Tüm Carileri Listeler"
    QToolButton* sepettus;
    QToolButton* alinditus;
    QToolButton* onaylanditus;
    QToolButton* goruldutus;
    QToolButton* parcalihazirlandi;
    QToolButton* hazirlanditus;
    QToolButton* sevktus;
    QLineEdit* NEdit1; // the search box
    vk::DataGrid* cxGrid1DBTableView1;
    QSplitter* splitter;
    QGroupBox* cariBilgileri; // "Cari Bilgileri"
    QPushButton* Button1;     // "Seç"
    QPushButton* Button2;     // "Vazgeç"
    QMenu* PopupMenu1;
    QAction* C1;
    QAction* B1;
    QAction* CariAlSatTablosuSatcl1;
    QAction* CariTopluAlacakVadeleri1;

    // The panel's value for a label ("CariKod:", "Bakiye:", ...), as shown.
    QString detailText(const QString& label) const;

signals:
    // "Bakiyelerini Göster": the open order balances of a dealer are asked for.
    void balancesRequested(int carino);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBoard();
    QWidget* buildDetails();
    void buildGrid();
    void listCustomers(const std::function<vk::TableReader*(TServerMethods1Client&)>& fetch);
    void cxGrid1DBTableView1FocusedRecordChanged(int row);
    void selectSearchText();
    // The focused row's CARINO when a row is focused and it is above 0.
    std::optional<int> focusedCarino() const;
    void RaporAl(int raporno, int carino, const QString& seller, const QDate& first,
                 const QDate& second);
    bool askDates(bool two, QDate& first, QDate& second);

    vk::Session& m_session;
    QHash<QString, QLabel*> m_details;
};
