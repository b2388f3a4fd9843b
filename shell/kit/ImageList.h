#pragma once
// A numbered list of pictures, as the views index their images: "<folder>/<n>.png" below
// the program's "Resource/" folder. A missing picture gives an empty icon. Disabled controls
// show Qt's grey rendering of the same picture.

#include <QIcon>
#include <QString>
#include <vector>

class TImageList {
  public:
    TImageList(const QString& resourceFolder, const QString& name, int count);
    QIcon Icon(int index) const;
    int Count() const { return int(icons_.size()); }

  private:
    std::vector<QIcon> icons_;
};

// The program's "Resource/" folder with a trailing "/".
QString ResourceFolder();
