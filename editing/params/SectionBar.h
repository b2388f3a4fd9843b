#pragma once
// A bar of collapsible sections stacked top to bottom: each has a title that opens and closes
// it, any number may be open at once, and a section may be hidden altogether.

#include <QWidget>
#include <vector>

class QToolButton;
class QVBoxLayout;

class TSectionBar : public QWidget {
    Q_OBJECT
  public:
    explicit TSectionBar(QWidget* parent);

    // The frame goes below its title; the section starts closed. Returns its index.
    int AddSection(const QString& title, QWidget* frame);
    void SetSectionVisible(int index, bool visible);
    bool SectionVisible(int index) const;
    void SetOpen(int index, bool open);
    bool IsOpen(int index) const;

  private:
    struct TSection {
        QToolButton* Title;
        QWidget* Frame;
    };
    std::vector<TSection> sections_;
    QVBoxLayout* layout_;
};
