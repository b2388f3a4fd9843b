#pragma once
// The controls the parameter panels are made of, and how code fills a list: filling never
// counts as the user's choice, which reaches a panel only through OnChosen.

#include <QComboBox>
#include <QLabel>
#include <functional>

#include "Profile.h"

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text);
// A drop-down list that starts disabled and empty.
QComboBox* DropDown(QWidget* parent, const char* name);
// The entries become the list's, shown in the user's language; an absent list empties it.
// Nothing is selected.
void SetEntries(QComboBox* list, const TOptionalList& entries);
// Runs handler with the chosen entry, as the catalog writes it, whenever the user picks one.
void OnChosen(QComboBox* list, QObject* context, std::function<void(const std::string&)> handler);
// SetEntries, then the entry at selected is selected when there are entries (-1: none).
void ShowEntries(QComboBox* list, const TOptionalList& entries, int selected);
