#pragma once
// The About box: the program's name and version, and the libraries it ships with or loads,
// each with its licence and where a Debian system keeps the full text.

#include <QDialog>

struct TLibraryLicence {
    const char* Library;
    const char* Licence;
    const char* FullText;  // the file on a Debian system
};
extern const TLibraryLicence kLibraryLicences[];
extern const int kLibraryLicenceCount;

class TAboutForm : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutForm(QWidget* owner);
};
