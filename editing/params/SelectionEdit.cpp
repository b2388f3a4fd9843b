#include "editing/params/SelectionEdit.h"

#include <QCoreApplication>
#include <QStringList>

#include "PfDataAdapter.h"
#include "SelectedItems.h"
#include "shell/kit/ShellContext.h"

void EditSelected(TShellContext& context, const std::function<void(TMediaInfo& item)>& edit) {
    for (TMediaInfo* item :
         ItemsEditedTogether(context.Hub.CurrentItem(), context.Hub.SelectedItems()))
        edit(*item);
    // The panels' notes tell again how the selected items stand.
    context.Hub.SetSelectedItems(context.Hub.SelectedItems());
}

QString SelectionNote(const TShellContext& context) {
    const TSelectionSpread spread =
        SpreadOf(context.Hub.CurrentItem(), context.Hub.SelectedItems());
    QStringList lines;
    if (spread.EditedTogether > 1)
        lines << (spread.ValuesDiffer
                      ? QCoreApplication::translate(
                            "Window", "所选 %1 个文件的参数不同, 此处显示当前文件的; 更改用于全部")
                      : QCoreApplication::translate("Window", "更改用于所选的 %1 个文件"))
                     .arg(spread.EditedTogether);
    if (spread.LeftAlone > 0)
        lines << QCoreApplication::translate("Window",
                                             "另有 %1 个所选文件方案不同或在转换中, 不随之更改")
                     .arg(spread.LeftAlone);
    return lines.join('\n');
}
