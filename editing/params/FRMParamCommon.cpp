#include "editing/params/FRMParamCommon.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>

#include "PfDataAdapter.h"
#include "editing/params/PanelRefresh.h"
#include "editing/params/ParamControls.h"
#include "editing/params/SelectionEdit.h"
#include "shell/kit/ShellContext.h"

namespace {

constexpr char kZeroTime[] = "00:00:00";

// Trimming belongs to the effects editor: the times are shown, never edited here.
QLineEdit* TimeField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(kZeroTime, parent);
    field->setObjectName(name);
    field->setEnabled(false);
    return field;
}

}  // namespace

TParamCommonFrm::TParamCommonFrm(QWidget* parent, TShellContext& context)
    : QFrame(parent), context_(context) {
    setObjectName("ParamCommenFrm");
    setFixedSize(200, 90);
    cbbExtName = DropDown(this, "cbbExtName");
    sTimePickerStart = TimeField(this, "sTimePickerStart");
    sTimePickerEnd = TimeField(this, "sTimePickerEnd");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(4);
    grid->addWidget(
        NamedLabel(this, "lblExtName", QCoreApplication::translate("Window", "文件扩展名:")), 0, 0);
    grid->addWidget(cbbExtName, 0, 1);
    grid->addWidget(
        NamedLabel(this, "lblStartTime", QCoreApplication::translate("Window", "开始时间:")), 1, 0);
    grid->addWidget(sTimePickerStart, 1, 1);
    grid->addWidget(
        NamedLabel(this, "lblEndTime", QCoreApplication::translate("Window", "结束时间:")), 2, 0);
    grid->addWidget(sTimePickerEnd, 2, 1);
    grid->setColumnStretch(1, 1);
    OnChosen(cbbExtName, this, [this](const std::string& text) { cbbExtNameChange(text); });
}

void TParamCommonFrm::FillCommonSection() {
    const TMediaInfo* item = context_.Hub.CurrentItem();
    if (!item || !item->Profile) return;
    const TProfile& profile = *item->Profile;
    SetEntries(cbbExtName, profile.ExtNames);
    // The item's own extension: the one its conversion writes.
    cbbExtName->setCurrentIndex(
        cbbExtName->findText(QString::fromStdString(item->OutputExt), Qt::MatchFixedString));
    sTimePickerEnd->setText(QString::fromStdString(item->DurationText));
}

void TParamCommonFrm::ResetCommonSection(bool clear, bool enabled) {
    if (clear) {
        cbbExtName->clear();
        sTimePickerStart->setText(kZeroTime);
        sTimePickerEnd->setText(kZeroTime);
    }
    cbbExtName->setEnabled(enabled);
}

void TParamCommonFrm::cbbExtNameChange(const std::string& text) {
    EditSelected(context_, [&](TMediaInfo& item) { item.OutputExt = text; });
    RefreshTaskSizes(context_);
}
