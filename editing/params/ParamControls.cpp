#include "editing/params/ParamControls.h"

#include "CatalogText.h"

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QComboBox* DropDown(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEnabled(false);
    return list;
}

void SetEntries(QComboBox* list, const TOptionalList& entries) {
    list->clear();
    if (!entries) return;
    for (const std::string& entry : *entries)
        list->addItem(QString::fromStdString(ShownItem(entry)), QString::fromStdString(entry));
    // Qt selects the first item added to an empty list, so the selection is taken back here.
    list->setCurrentIndex(-1);
}

void OnChosen(QComboBox* list, QObject* context, std::function<void(const std::string&)> handler) {
    // Qt emits activated for a user's pick but not for setCurrentIndex, which keeps filling
    // silent.
    QObject::connect(list, &QComboBox::activated, context, [list, handler](int index) {
        handler(list->itemData(index).toString().toStdString());
    });
}

void ShowEntries(QComboBox* list, const TOptionalList& entries, int selected) {
    SetEntries(list, entries);
    if (entries) list->setCurrentIndex(selected);
}
