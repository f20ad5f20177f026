// The about box: what the installation says of the product and of the user it is registered to.
#pragma once

#include <QDialog>

namespace workbench {

class AboutBox final : public QDialog {
public:
    explicit AboutBox(QWidget* parent);
};

} // namespace workbench
