#pragma once
// The tags section of the detailed panel, shown for profiles with a metadata element. It has
// no controls of its own.

#include <QFrame>

class TParamMetadataFrm : public QFrame {
    Q_OBJECT
  public:
    explicit TParamMetadataFrm(QWidget* parent);
};
