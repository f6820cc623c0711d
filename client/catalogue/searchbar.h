#pragma once

// The search bar's own part: the search box araedit (every typed letter folded to its plain
// capital), "Ara" and "Temizle". Enter and "Ara" ask for a search, "Temizle" for an empty list;
// while a search runs the box is disabled and both buttons do nothing.

#include <QWidget>

class QLineEdit;
class QToolButton;

class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    QLineEdit* araedit;
    QToolButton* SpeedButton2; // "Ara"
    QToolButton* SpeedButton1; // "Temizle"

    // A search runs: the box is disabled (and with it Enter, "Ara" and "Temizle").
    void setSearching(bool searching);
    bool searching() const;
    // Selects the whole text and gives the box the focus, so that the next text can be typed.
    void selectAndFocus();
    // The same, only while no search runs.
    void selectAndFocusIfIdle();

    void SpeedButton2Click(); // "Ara": as Enter in the box
    void SpeedButton1Click(); // "Temizle"

signals:
    void searchRequested(const QString& text);
    void clearRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
