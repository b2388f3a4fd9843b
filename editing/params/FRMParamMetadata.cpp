#include "editing/params/FRMParamMetadata.h"

TParamMetadataFrm::TParamMetadataFrm(QWidget* parent) : QFrame(parent) {
    setObjectName("ParamMetadataFrm");
    setFixedSize(216, 240);
}
