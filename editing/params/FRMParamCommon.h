#pragma once
// The general section of the detailed panel: the output extension and the source's times.

#include <QFrame>

class QComboBox;
class QLineEdit;
struct TShellContext;

class TParamCommonFrm : public QFrame {
    Q_OBJECT
  public:
    TParamCommonFrm(QWidget* parent, TShellContext& context);

    void FillCommonSection();
    void ResetCommonSection(bool clear, bool enabled);

  private:
    void cbbExtNameChange(const std::string& text);

    TShellContext& context_;
    QComboBox* cbbExtName;
    QLineEdit* sTimePickerStart;
    QLineEdit* sTimePickerEnd;
};
