// The PD, BC and AL pages: every edit goes straight into the record the page shows,
// read leniently and limited to its range. What the number edits say back to the user
// is their guards' (TfrMain_feedback.cpp).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "TfrAlDop.h"
#include "TfrMain.h"
#include "app_texts.h"
#include "node_text.h"
#include "project_edits.h"
#include "records.h"
#include "session.h"
#include "store_value.h"
#include "value_rules.h"

namespace {
// Both overloads pass the shown text to the lenient readers below. The combo overload reads
// currentText rather than an index, so the stored value is whatever that text parses or compares
// to.
std::string text(const QLineEdit *e) { return e->text().toStdString(); }
std::string text(const QComboBox *c) { return c->currentText().toStdString(); }
constexpr float kVoltMax = 16.0f, kVoltMin = 0.0f;
constexpr int kVolumeMax = 1024;
// This range serves the PD address and both BC peer addresses through storeAddr; 254 still fits
// the uint8_t fields it is cast to.
constexpr int kPdAdrMin = 250, kPdAdrMax = 254;
// RS speeds up to 115200 do not fit uint16_t, so both speed handlers store through int32_t instead
// of going through storeInt.
constexpr int kRsMin = 300, kRsMax = 115200;
} // namespace

// This is true while a fill*Page method writes a record into the widgets (m_filling) and while the
// session keeps the project locked. Every handler below returns early on it, so filling a page
// never writes the record back and a locked project never changes.
bool TfrMain::ignoringEdits() const {
    return m_filling || !m_session.IsProjectEditable();
}

// MarkModified runs only when StoreChanged returns true, so an edit that leaves the field at its
// value keeps the project unmarked.
template <class T> void TfrMain::store(T &field, T value) {
    if (StoreChanged(field, value))
        MarkModified();
}

// Callers pass ranges that fit uint16_t (0..kVolumeMax in this file), so the cast after clamping
// keeps the number.
void TfrMain::storeInt(uint16_t &field, QLineEdit *edit, int min, int max) {
    store(field, uint16_t(ClampIntText(text(edit), min, max)));
}

void TfrMain::storeAddr(uint8_t &field, QLineEdit *edit) {
    store(field, uint8_t(ClampIntText(text(edit), kPdAdrMin, kPdAdrMax)));
}

// Every voltage field, whether on the PD, BC or AL page, shares the kVoltMin..kVoltMax bounds.
void TfrMain::storeFloat(float &field, QLineEdit *edit) { store(field, ClampFloatText(text(edit), kVoltMax, kVoltMin)); }

void TfrMain::storeBool(bool &field, QCheckBox *box) { store(field, box->isChecked()); }

// Only the node the page was filled from is renamed, never another one.
void TfrMain::setCurrentNodeText(NodeKind kind, const std::string &nodeText) {
    QTreeWidgetItem *item = tvNetwork->currentItem();
    if (item && NodeKindOfText(item->text(0).toStdString()) == kind)
        item->setText(0, QString::fromStdString(nodeText));
}

// ---- PD page ----

void TfrMain::edPdAddrChange() {
    if (ignoringEdits())
        return;
    // The address is stored first and the node is then renamed from the stored value, not the
    // typed text. For example, "300" is limited to 254 and the node becomes PdNodeText(254).
    storeAddr(m_project->settings.adr, edPdAddr);
    setCurrentNodeText(NodeKind::Pd, PdNodeText(m_project->settings.adr));
}

void TfrMain::cbPdRsSpeedChange() {
    if (!ignoringEdits())
        store(m_project->settings.rss, int32_t(ClampIntText(text(cbPdRsSpeed), kRsMin, kRsMax)));
}

void TfrMain::edPdStatusChange() {
    // The flag is stored as a comparison with one choice text. fillPdPage maps it back as mst ?
    // kMaster : kSlave, and it enables edPdAddr only for master, which takes effect at the next
    // fill.
    if (!ignoringEdits())
        store(m_project->settings.mst, ChoiceIs(text(edPdStatus), kMaster));
}

void TfrMain::edPDLogClick() {
    if (!ignoringEdits())
        storeBool(m_project->settings.rsl, edPDLog);
}

void TfrMain::edPdShowErrClick() {
    if (!ignoringEdits())
        storeBool(m_project->settings.ers, edPdShowErr);
}

void TfrMain::cbUSBModeChange() {
    if (!ignoringEdits())
        store(m_project->settings.usb, ChoiceIs(text(cbUSBMode), kUsbCom));
}

void TfrMain::edPdUbChange() {
    if (!ignoringEdits())
        storeFloat(m_project->settings.ubs, edPdUb);
}

void TfrMain::edPdDirChange() {
    if (!ignoringEdits())
        store(m_project->settings.drw, ChoiceIs(text(edPdDir), kDirWest));
}

void TfrMain::edPdMicChange() {
    if (!ignoringEdits())
        storeInt(m_project->settings.mic, edPdMic, 0, kVolumeMax);
}

void TfrMain::edPdSpkChange() {
    if (!ignoringEdits())
        storeInt(m_project->settings.spk, edPdSpk, 0, kVolumeMax);
}

void TfrMain::edPdSigChange() {
    if (!ignoringEdits())
        storeInt(m_project->settings.sps, edPdSig, 0, kVolumeMax);
}

void TfrMain::cbPdMicChange() {
    if (!ignoringEdits())
        store(m_project->settings.mlk, ChoiceIs(text(cbPdMic), kMicLatch));
}

// ---- BC page: edits the BC unit the tree selected ----

void TfrMain::edBcAddrChange() {
    // Both the lock and a missing selected unit end the edit. SelectedBcUnit is asked again at
    // each step rather than held.
    if (ignoringEdits() || !SelectedBcUnit())
        return;
    // The old address is kept because ApplyBcAddressText rewrites adr, and the AL tool window
    // needs both the old and the new address to follow the unit.
    const uint8_t before = SelectedBcUnit()->adr;
    // The address is applied through ApplyBcAddressText with the unit's slot m_selBc. When that
    // returns false, neither the node, the tool window nor the modified mark changes.
    if (ApplyBcAddressText(*m_project, m_selBc, text(edBcAddr))) {
        setCurrentNodeText(NodeKind::Bc, BcNodeText(SelectedBcUnit()->adr));
        if (m_alDop)
            m_alDop->BcMoved(before, SelectedBcUnit()->adr);
        MarkModified();
    }
}

void TfrMain::cbBcRsSpeedChange() {
    if (!ignoringEdits() && SelectedBcUnit())
        store(SelectedBcUnit()->rss, int32_t(ClampIntText(text(cbBcRsSpeed), kRsMin, kRsMax)));
}

void TfrMain::cbBcLogClick() {
    if (!ignoringEdits() && SelectedBcUnit())
        storeBool(SelectedBcUnit()->rsl, cbBcLog);
}

void TfrMain::edBcNameChange() {
    // The name is stored as UTF-8 bytes into a field of kBcNameSize; fillBcPage reads it back with
    // fromUtf8.
    if (!ignoringEdits() && SelectedBcUnit() &&
        StoreName(SelectedBcUnit()->nam, kBcNameSize, edBcName->text().toUtf8().toStdString()))
        MarkModified();
}

void TfrMain::edBcUbWestChange() {
    if (!ignoringEdits() && SelectedBcUnit())
        storeFloat(SelectedBcUnit()->ubw, edBcUbWest);
}

void TfrMain::edBcUbEastChange() {
    if (!ignoringEdits() && SelectedBcUnit())
        storeFloat(SelectedBcUnit()->ube, edBcUbEast);
}

void TfrMain::cbBypassClick() {
    if (!ignoringEdits() && SelectedBcUnit())
        storeBool(SelectedBcUnit()->byp, cbBypass);
}

void TfrMain::cbBcDirChange() {
    if (!ignoringEdits() && SelectedBcUnit())
        store(SelectedBcUnit()->drw, ChoiceIs(text(cbBcDir), kDirWest));
}

void TfrMain::edBcMasterAddrChange() {
    // Both peer addresses share the PD address range of 250..254.
    if (!ignoringEdits() && SelectedBcUnit())
        storeAddr(SelectedBcUnit()->pad, edBcMasterAddr);
}

void TfrMain::edBcSlaveAddrChange() {
    if (!ignoringEdits() && SelectedBcUnit())
        storeAddr(SelectedBcUnit()->pas, edBcSlaveAddr);
}

// ---- AL page: edits the AL line the tree selected ----

void TfrMain::edAlNumberChange() {
    // A null line stands both for the lock and for no selected line, so before is read only from a
    // real line.
    AlLine *al = ignoringEdits() ? nullptr : SelectedAlLine();
    const uint16_t before = al ? al->prt : 0;
    // The line's BC address is passed in, so the number is applied within that BC, the same pair
    // FindAlLine uses to look a line up.
    if (al && ApplyAlNumberText(*m_project, m_selAl, al->adr, text(edAlNumber))) {
        setCurrentNodeText(NodeKind::Al, AlNodeText(al->prt, al->num));
        if (m_alDop)
            m_alDop->LineMoved(al->adr, before, al->adr, al->prt);
        MarkModified();
    }
}

void TfrMain::edAlZoneChange() {
    AlLine *al = ignoringEdits() ? nullptr : SelectedAlLine();
    // The zone is part of the node text (AlNodeText of prt and num), so the node is renamed, but
    // the AL tool window is not told.
    if (al && ApplyAlZoneText(*m_project, m_selAl, text(edAlZone))) {
        setCurrentNodeText(NodeKind::Al, AlNodeText(al->prt, al->num));
        MarkModified();
    }
}

void TfrMain::edAlNameChange() {
    // Same as the BC name: UTF-8 bytes limited to kAlNameSize.
    if (!ignoringEdits() && SelectedAlLine() &&
        StoreName(SelectedAlLine()->nam, kAlNameSize, edAlName->text().toUtf8().toStdString()))
        MarkModified();
}

void TfrMain::edAlUvpChange() {
    if (!ignoringEdits() && SelectedAlLine())
        storeFloat(SelectedAlLine()->uvp, edAlUvp);
}

void TfrMain::edAlUkChange() {
    if (!ignoringEdits() && SelectedAlLine())
        storeFloat(SelectedAlLine()->ukn, edAlUk);
}

void TfrMain::edAlTUvpChange() {
    if (!ignoringEdits() && SelectedAlLine())
        storeFloat(SelectedAlLine()->tuv, edAlTUvp);
}

void TfrMain::edAlTUkChange() {
    if (!ignoringEdits() && SelectedAlLine())
        storeFloat(SelectedAlLine()->tuk, edAlTUk);
}

void TfrMain::edAlUspChange() {
    if (!ignoringEdits() && SelectedAlLine())
        storeFloat(SelectedAlLine()->usp, edAlUsp);
}

void TfrMain::edAlMicChange() {
    // The three AL volume edits use the same 0..kVolumeMax range as the PD ones.
    if (!ignoringEdits() && SelectedAlLine())
        storeInt(SelectedAlLine()->mic, edAlMic, 0, kVolumeMax);
}

void TfrMain::edAlSpkChange() {
    if (!ignoringEdits() && SelectedAlLine())
        storeInt(SelectedAlLine()->spk, edAlSpk, 0, kVolumeMax);
}

void TfrMain::edAlSigChange() {
    if (!ignoringEdits() && SelectedAlLine())
        storeInt(SelectedAlLine()->sps, edAlSig, 0, kVolumeMax);
}
