// What the number edits of the pages say back to the user (number_edit_guard.h): each
// edit's change handler runs through its guard, which marks a refused text, puts back the
// value it replaced when the user moves on, and shows the stored value again.
#include <QComboBox>
#include <QLineEdit>

#include "TfrMain.h"
#include "input_refusal.h"
#include "number_edit_guard.h"
#include "store_value.h"
#include "text_utils.h"

namespace {
// Upper bound the voltage refusal allows.
constexpr float kVoltMax = 16.0f;
// Upper bound for every microphone, speaker and signal volume edit.
constexpr int kVolumeMax = 1024;
QString q(const char *s) {
    return QString::fromUtf8(s);
}
} // namespace

// Wraps the shared guard with this window's filling flag and a call of the handler through its
// member pointer; the put-back step defaults to none.
void TfrMain::guardNumberEdit(QLineEdit *edit, void (TfrMain::*handler)(), std::function<QString()> stored,
                              std::function<std::string(const std::string &)> refusal,
                              std::function<std::function<void()>()> remember) {
    NumberEditGuard::Attach(edit, {[this] { return m_filling; }, std::move(stored), std::move(refusal),
                                   [this, handler] { (this->*handler)(); }, std::move(remember)});
}

void TfrMain::connectEditFeedback() {
    using Refusal = std::function<std::string(const std::string &)>;
    using Remember = std::function<std::function<void()>()>;
    // Captures the range by value, so each refusal keeps its own bounds; integer(250, 254) refuses
    // anything outside 250 to 254.
    auto integer = [](int min, int max) -> Refusal {
        return [=](const std::string &t) { return IntegerRefusal(t, min, max); };
    };
    const Refusal volt = [](const std::string &t) { return DecimalRefusal(t, kVoltMax); };
    // pdAddr also bounds the BC's master and slave addresses, and speed serves both the PD and BC
    // rate combos.
    const Refusal pdAddr = integer(250, 254), volume = integer(0, kVolumeMax), speed = integer(300, 115200);
    // A null text: no record is shown, nothing to compare with.
    auto pd = [this](auto get) { return [this, get] { return QString(q(get(m_project->settings))); }; };
    auto bc = [this](auto get) {
        // The selection is read anew on each call, so a record cleared since the page was filled
        // gives a null text.
        return [this, get] { return SelectedBcUnit() ? q(get(*SelectedBcUnit())) : QString(); };
    };
    auto al = [this](auto get) {
        return [this, get] { return SelectedAlLine() ? q(get(*SelectedAlLine())) : QString(); };
    };
    // A voltage is put back as the float it was: its shown text keeps one decimal only,
    // so 13.75 retyped from "13.7" would not be the value it replaced.
    auto voltOf = [this](auto record) -> Remember {
        // Calling it reads the field now (0 without a record) and returns the put-back. That
        // put-back looks the record up again when it runs, leaves a vanished record alone, and
        // marks the project modified only when the write changed the field.
        return [this, record] {
            float *field = record();
            const float was = field ? *field : 0.0f;
            return std::function<void()>([this, record, was] {
                if (float *now = record(); now && StoreChanged(*now, was))
                    MarkModified();
            });
        };
    };
    auto pdVolt = [this, voltOf](float PdSettings::*f) {
        // The PD settings field always exists, so the pointer is never null.
        return voltOf([this, f]() -> float * { return &(m_project->settings.*f); });
    };
    auto bcVolt = [this, voltOf](float BcUnit::*f) {
        return voltOf([this, f]() -> float * { return SelectedBcUnit() ? &(SelectedBcUnit()->*f) : nullptr; });
    };
    auto alVolt = [this, voltOf](float AlLine::*f) {
        return voltOf([this, f]() -> float * { return SelectedAlLine() ? &(SelectedAlLine()->*f) : nullptr; });
    };

    guardNumberEdit(edPdAddr, &TfrMain::edPdAddrChange, pd([](const PdSettings &s) { return IntToText(s.adr); }),
                    pdAddr);
    // The rate combo is editable; its line edit is what the guard watches.
    guardNumberEdit(cbPdRsSpeed->lineEdit(), &TfrMain::cbPdRsSpeedChange,
                    pd([](const PdSettings &s) { return IntToText(s.rss); }), speed);
    guardNumberEdit(edPdUb, &TfrMain::edPdUbChange, pd([](const PdSettings &s) { return FloatToText(s.ubs); }), volt,
                    pdVolt(&PdSettings::ubs));
    guardNumberEdit(edPdMic, &TfrMain::edPdMicChange, pd([](const PdSettings &s) { return IntToText(s.mic); }),
                    volume);
    guardNumberEdit(edPdSpk, &TfrMain::edPdSpkChange, pd([](const PdSettings &s) { return IntToText(s.spk); }),
                    volume);
    guardNumberEdit(edPdSig, &TfrMain::edPdSigChange, pd([](const PdSettings &s) { return IntToText(s.sps); }),
                    volume);

    guardNumberEdit(edBcAddr, &TfrMain::edBcAddrChange, bc([](const BcUnit &b) { return IntToText(b.adr); }),
                    [this](const std::string &t) { return BcAddressRefusal(*m_project, m_selBc, t); });
    guardNumberEdit(cbBcRsSpeed->lineEdit(), &TfrMain::cbBcRsSpeedChange,
                    bc([](const BcUnit &b) { return IntToText(b.rss); }), speed);
    guardNumberEdit(edBcUbWest, &TfrMain::edBcUbWestChange, bc([](const BcUnit &b) { return FloatToText(b.ubw); }),
                    volt, bcVolt(&BcUnit::ubw));
    guardNumberEdit(edBcUbEast, &TfrMain::edBcUbEastChange, bc([](const BcUnit &b) { return FloatToText(b.ube); }),
                    volt, bcVolt(&BcUnit::ube));
    guardNumberEdit(edBcMasterAddr, &TfrMain::edBcMasterAddrChange,
                    bc([](const BcUnit &b) { return IntToText(b.pad); }), pdAddr);
    guardNumberEdit(edBcSlaveAddr, &TfrMain::edBcSlaveAddrChange, bc([](const BcUnit &b) { return IntToText(b.pas); }),
                    pdAddr);

    guardNumberEdit(edAlNumber, &TfrMain::edAlNumberChange, al([](const AlLine &a) { return IntToText(a.prt); }),
                    [this](const std::string &t) { return AlNumberRefusal(*m_project, m_selAl, t); });
    guardNumberEdit(edAlZone, &TfrMain::edAlZoneChange, al([](const AlLine &a) { return IntToText(a.num); }),
                    [this](const std::string &t) { return ZoneRefusal(*m_project, m_selAl, t); });
    guardNumberEdit(edAlUvp, &TfrMain::edAlUvpChange, al([](const AlLine &a) { return FloatToText(a.uvp); }), volt,
                    alVolt(&AlLine::uvp));
    guardNumberEdit(edAlUk, &TfrMain::edAlUkChange, al([](const AlLine &a) { return FloatToText(a.ukn); }), volt,
                    alVolt(&AlLine::ukn));
    guardNumberEdit(edAlTUvp, &TfrMain::edAlTUvpChange, al([](const AlLine &a) { return FloatToText(a.tuv); }), volt,
                    alVolt(&AlLine::tuv));
    guardNumberEdit(edAlTUk, &TfrMain::edAlTUkChange, al([](const AlLine &a) { return FloatToText(a.tuk); }), volt,
                    alVolt(&AlLine::tuk));
    guardNumberEdit(edAlUsp, &TfrMain::edAlUspChange, al([](const AlLine &a) { return FloatToText(a.usp); }), volt,
                    alVolt(&AlLine::usp));
    // The volume edits get no put-back step.
    guardNumberEdit(edAlMic, &TfrMain::edAlMicChange, al([](const AlLine &a) { return IntToText(a.mic); }), volume);
    guardNumberEdit(edAlSpk, &TfrMain::edAlSpkChange, al([](const AlLine &a) { return IntToText(a.spk); }), volume);
    guardNumberEdit(edAlSig, &TfrMain::edAlSigChange, al([](const AlLine &a) { return IntToText(a.sps); }), volume);
}
