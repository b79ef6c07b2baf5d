/*
 * A modal chooser: Fill loads a label and a list into an editable combo box, OK accepts, and the
 * caller reads back either the text the box shows or the index of the item matching that text
 * exactly.
 */
#include "tfr_select.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrSelect::TfrSelect(QWidget *owner) : QDialog(owner) {
    setObjectName("TfrSelect");
    setWindowTitle(QStringLiteral("Выберите"));
    setModal(true);
    lbSelect = new QLabel(this);
    lbSelect->setObjectName("lbSelect");
    cbSelect = new QComboBox(this);
    cbSelect->setObjectName("cbSelect");
    cbSelect->setEditable(true);
    // A typed text stays a text: it must not be added to the list of disks.
    cbSelect->setInsertPolicy(QComboBox::NoInsert);
    lbSelect->setBuddy(cbSelect);
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName("btOk");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbSelect);
    layout->addWidget(cbSelect);
    layout->addWidget(btOk, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrSelect::Fill(const QString &label, const QStringList &items, int preselected) {
    cbSelect->clear();
    lbSelect->setText(label);
    cbSelect->setAccessibleName(label);
    cbSelect->addItems(items);
    // A preselected index outside the list leaves no item chosen; for example, Fill(label, {"A",
    // "B"}, 5) shows an empty box.
    const bool shown = preselected >= 0 && preselected < items.size();
    cbSelect->setCurrentIndex(shown ? preselected : -1);
    // The edit text is set explicitly so the box shows exactly the preselected item, or nothing.
    cbSelect->setEditText(shown ? items[preselected] : QString());
}

QString TfrSelect::SelectedText() const {
    return cbSelect->currentText();
}

int TfrSelect::SelectedIndex() const {
    // Exact matching means a typed "B " against the items {"A", "B"} gives -1, as does any text
    // that is not one of the items.
    return cbSelect->findText(cbSelect->currentText(), Qt::MatchExactly);
}
