// The main window's widgets, built in code. Every control carries its name as its
// object name, so the other windows and the tests find it by that name.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TfrMain.h"
#include "session.h"
#include "app_texts.h"
#include "name_validator.h"
#include "window_fit.h"

namespace {
// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression. The name is read as Latin-1, so the names passed here are plain ASCII.
template <class W> W *named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit *makeEdit(const char *name) {
    return named(new QLineEdit, name);
}

// Editable, as the user may type a value that is not in the list.
QComboBox *makeCombo(const char *name, const QStringList &items) {
    auto *cb = named(new QComboBox, name);
    cb->setEditable(true);
    cb->addItems(items);
    // With NoInsert, a typed value becomes the current text without being added to the list, so
    // the drop-down keeps only the fixed choices.
    cb->setInsertPolicy(QComboBox::NoInsert);
    return cb;
}

// A new list is built on each call, so the PD and BC speed combos each get their own copy of the
// same ten rates, in ascending order.
QStringList rsSpeeds() {
    return {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
}

// Returns the box and gives back its form through the reference argument, so the caller can fill
// rows on it. The form is created with the box as parent, so the box owns it. Fields stretch to
// the box's width, which lines up the edits of every group on a page.
QGroupBox *group(const QString &title, QFormLayout *&form) {
    auto *box = new QGroupBox(title);
    form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return box;
}

// An italic label added as a full-width form row, used to split the rows of one group into
// sub-sections.
QLabel *subHeading(const QString &text) {
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

// Stacks the groups from top to bottom and puts the optional button under them, left-aligned at
// its own width. A null extra adds no button. The final stretch takes the spare height, so on a
// tall page the groups keep their natural height and stay at the top.
QWidget *page(const char *name, std::initializer_list<QWidget *> parts, QPushButton *extra) {
    auto *w = named(new QWidget, name);
    auto *v = new QVBoxLayout(w);
    for (QWidget *p : parts)
        v->addWidget(p);
    if (extra)
        v->addWidget(extra, 0, Qt::AlignLeft);
    v->addStretch(1);
    return w;
}
} // namespace

// The order matters. fitToScreen measures the finished content, the menu bar, "pnLeft" and
// bdReadCom's font, and it casts the central widget to a scroll area, so it must run after all
// widgets are built and the scroll area is installed.
void TfrMain::buildLayout() {
    setWindowTitle(QString::fromUtf8(kAppTitle));
    // Minimise and system menu only: no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // menuBar() creates the bar on first use. Its height is not part of the scrolled content, so
    // fitToScreen adds it separately.
    buildMenu();

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(3);
    outer->addWidget(buildToolBar());

    auto *projectLine = new QHBoxLayout;
    // Styled as a link, with a pointing cursor, but disabled at start. Nothing in this file
    // enables it.
    pnProjectUrl = named(new QLabel(QStringLiteral("Проект:")), "pnProjectUrl");
    pnProjectUrl->setStyleSheet("color: blue; text-decoration: underline;");
    pnProjectUrl->setCursor(Qt::PointingHandCursor);
    pnProjectUrl->setEnabled(false);
    pnProjectName = named(new QLabel, "pnProjectName");
    QFont bold = pnProjectName->font();
    bold.setBold(true);
    pnProjectName->setFont(bold);
    projectLine->addWidget(pnProjectUrl);
    // Stretch 1 gives the project name the rest of the line after the fixed caption.
    projectLine->addWidget(pnProjectName, 1);
    outer->addLayout(projectLine);

    auto *middle = new QHBoxLayout;
    middle->addWidget(buildLeftColumn());

    // Pages are added in the order empty, PD, BC, AL. A QStackedWidget shows its first added page,
    // so the window starts on the hint page.
    pcMain = named(new QStackedWidget, "pcMain");
    tsEmpty = named(new QWidget, "tsEmpty");
    auto *emptyLayout = new QVBoxLayout(tsEmpty);
    auto *hint = new QLabel(QStringLiteral("Создайте или загрузите проект и выбрите параметр"));
    hint->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(hint);
    tsPD = buildPdPage();
    tsBC = buildBcPage();
    tsAL = buildAlPage();
    // A stack has no tabs: the pages are switched by the tree only.
    for (QWidget *p : {tsEmpty, tsPD, tsBC, tsAL})
        pcMain->addWidget(p);
    // The left column has a fixed width, so all the extra width goes to the page stack.
    middle->addWidget(pcMain, 1);
    // Only the middle row gets spare height. The info box has a fixed height and the footer a
    // minimum height, so both stay compact.
    outer->addLayout(middle, 1);

    mmInfo = named(new QPlainTextEdit, "mmInfo");
    mmInfo->setReadOnly(true);
    mmInfo->setFixedHeight(75);
    mmInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(mmInfo);
    pnFooter = named(new QLabel, "pnFooter");
    pnFooter->setFrameShape(QFrame::StyledPanel);
    pnFooter->setMinimumHeight(20);
    outer->addWidget(pnFooter);

    // On a screen smaller than the window the contents scroll instead of running off it.
    auto *scroll = named(new QScrollArea, "pnScroll");
    // With a resizable widget, the content follows the viewport while there is room. Scroll bars
    // appear only when the viewport is smaller than the content's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    fitToScreen();
    connectPageHandlers();
}

// Sizes the left column to the widest device caption, then fixes the window size and places it
// inside the screen's available area.
void TfrMain::fitToScreen() {
    // The device buttons name the longest device ("Прочитать параметры с ПД"): the left
    // column grows with the font rather than cut them.
    int column = 200;
    // Example: if the widest probe's sizeHint is 231 px in the current font, pnLeft becomes 231 px
    // wide. If every probe is narrower than 200 px, the column stays at 200 px. The probes are
    // temporary buttons that are never shown; only bdReadCom's font is borrowed from the real
    // buttons.
    for (const char *caption : {"Прочитать параметры с ПД", "Текушие напряжения на ПД", "Файловый менеджер ПД",
                                "Прочитать параметры с БС", "Текушие напряжения на БС", "Прочитать параметры с АЛ"}) {
        QPushButton probe(QString::fromUtf8(caption));
        probe.setFont(bdReadCom->font());
        column = std::max(column, probe.sizeHint().width());
    }
    // The column is found by the object name set in buildLeftColumn. Renaming it there would break
    // this lookup.
    findChild<QWidget *>("pnLeft")->setFixedWidth(column);

    const QWidget *content = static_cast<QScrollArea *>(centralWidget())->widget();
    QSize needed = content->minimumSizeHint();
    // The content's minimum size hint leaves out the menu bar, which sits outside the central
    // widget, so its height is added here.
    needed.rheight() += menuBar()->sizeHint().height();
    // Uses the window's own screen first, then the primary screen, and a 1920×1080 area only when
    // neither exists.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
    // The frame is known only once the window is shown: a usual title bar and border.
    const QMargins frame(4, 32, 4, 4);
    // 669 by 862 is the preferred size. FitWindowSize receives it together with what the content
    // needs, the available area and the assumed frame. The result is set as a fixed size, which,
    // with the window flags, leaves the user no way to resize.
    const QSize size = FitWindowSize(QSize(669, 862), needed, available, frame);
    setFixedSize(size);
    // The position is computed from the same size, area and frame, so the whole frame, not only
    // the client area, is fitted into the screen.
    move(FitWindowFramePos(size, available, frame));
}

QWidget *TfrMain::buildToolBar() {
    auto *bar = named(new QWidget, "pnToolBar");
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    // Each action gets a standard style icon and is parented to the window. The tool button takes
    // it as its default action, so the button follows the action's icon, tooltip and enabled
    // state.
    auto add = [&](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *a = named(new QAction(style()->standardIcon(icon), hint, this), name);
        a->setToolTip(hint);
        auto *b = new QToolButton;
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        h->addWidget(b);
        return a;
    };
    bbNew = add("bbNew", QStringLiteral("Новый"), QStyle::SP_FileIcon);
    bbOpen = add("bbOpen", QStringLiteral("Открыть"), QStyle::SP_DialogOpenButton);
    bbSave = add("bbSave", QStringLiteral("Сохранить"), QStyle::SP_DialogSaveButton);
    bbSaveAs = add("bbSaveAs", QStringLiteral("Сохранить как..."), QStyle::SP_DriveFDIcon);
    h->addStretch(1);
    // The toolbar actions call the same slots as the File menu items, so both paths share one
    // behaviour. They are separate action objects, though, so disabling one does not disable the
    // other.
    connect(bbNew, &QAction::triggered, this, &TfrMain::miNewClick);
    connect(bbOpen, &QAction::triggered, this, &TfrMain::miLoadClick);
    connect(bbSave, &QAction::triggered, this, &TfrMain::miSaveClick);
    connect(bbSaveAs, &QAction::triggered, this, &TfrMain::miSaveKakClick);
    return bar;
}

void TfrMain::buildMenu() {
    QMenuBar *bar = menuBar();
    // addAction creates the action owned by the menu. The returned pointer is stored in a member
    // so other code can reach the item.
    auto item = [&](QMenu *menu, const char *name, const QString &caption, void (TfrMain::*slot)()) {
        QAction *a = named(menu->addAction(caption), name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu *file = bar->addMenu(QStringLiteral("&Файл"));
    miNew = item(file, "miNew", QStringLiteral("Новый проект"), &TfrMain::miNewClick);
    miLoad = item(file, "miLoad", QStringLiteral("&Загрузить проект"), &TfrMain::miLoadClick);
    file->addSeparator();
    miSave = item(file, "miSave", QStringLiteral("&Сохранить проект"), &TfrMain::miSaveClick);
    miSaveKak = item(file, "miSaveKak", QStringLiteral("С&охранить проект как ..."), &TfrMain::miSaveKakClick);
    miSaveTALVIK = item(file, "miSaveTALVIK", QStringLiteral("Сохранить проект В TALVIK"), &TfrMain::miSaveTALVIKClick);
    miCloseProject = item(file, "miCloseProject", QStringLiteral("За&крыть проект"), &TfrMain::miCloseProjectClick);
    file->addSeparator();
    miChangeProjectName = item(file, "miChangeProjectName", QStringLiteral("С&менить название проекта"),
                               &TfrMain::miChangeProjectNameClick);
    QMenu *settings = bar->addMenu(QStringLiteral("&Настройки"));
    miSettingCom = item(settings, "miSettingCom", QStringLiteral("Н&астройки COM порта"), &TfrMain::miSettingComClick);
    // Not made with item() because it needs the checked state. toggled passes the new state
    // straight to the session, and it fires only when that state changes.
    miConfirmedWrite = named(settings->addAction(QStringLiteral("Запись в TALVIK по подтверждению")), "miConfirmedWrite");
    miConfirmedWrite->setCheckable(true);
    connect(miConfirmedWrite, &QAction::toggled, this, [this](bool on) { m_session.SetConfirmedWritePace(on); });
    QMenu *tools = bar->addMenu(QStringLiteral("Инструменты"));
    miScaner = item(tools, "miScaner", QStringLiteral("Сканер устройств"), &TfrMain::miScanerClick);
    miUpgradePD = item(tools, "miUpgradePD", QStringLiteral("Обновление ПО на TALVIK-ПД"), &TfrMain::miUpgradePDClick);
    miUpgradeBC =
        item(tools, "miUpgradeBC", QStringLiteral("Обновление ПО на TALVIK-БC-16"), &TfrMain::miUpgradeBCClick);
    // These three start disabled, and nothing in this file enables them.
    for (QAction *a : {miScaner, miUpgradePD, miUpgradeBC})
        a->setEnabled(false);
    // Checking the network against the project: needs a project, opens the port itself.
    tools->addSeparator();
    miCheckNetwork =
        item(tools, "miCheckNetwork", QStringLiteral("Сверить сеть с проектом"), &TfrMain::miCheckNetworkClick);
    // Starts disabled, while miReadNetwork just below is left enabled from the start.
    miCheckNetwork->setEnabled(false);
    // Reading the network into a new project: needs the line only, opens the port itself.
    miReadNetwork = item(tools, "miReadNetwork", QStringLiteral("Прочитать сеть в новый проект"),
                         &TfrMain::miReadNetworkClick);
    QMenu *help = bar->addMenu(QStringLiteral("&Помощь"));
    miAbout = item(help, "miAbout", QStringLiteral("&О программе"), &TfrMain::miAboutClick);
}

QWidget *TfrMain::buildLeftColumn() {
    auto *pnLeft = named(new QWidget, "pnLeft");
    // 200 px is only the starting width; fitToScreen may widen it to fit the longest caption.
    pnLeft->setFixedWidth(200);
    auto *v = new QVBoxLayout(pnLeft);
    v->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("Сеть TALVIK"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    v->addWidget(caption);
    tvNetwork = named(new QTreeWidget, "tvNetwork");
    tvNetwork->setHeaderHidden(true);
    tvNetwork->setColumnCount(1);
    // The tree is only for choosing a node, so its items cannot be renamed in place.
    tvNetwork->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvNetwork->setMouseTracking(true); // hot tracking
    v->addWidget(tvNetwork, 1);
    // Every device button is created disabled and added under the tree in order; their enabled
    // state is set elsewhere.
    auto button = [&](const char *name, const QString &caption, void (TfrMain::*slot)()) {
        auto *b = named(new QPushButton(caption), name);
        b->setEnabled(false);
        v->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btDeviceAdd = button("btDeviceAdd", QStringLiteral("Добавить БС"), &TfrMain::btDeviceAddClick);
    btDeviceDel = button("btDeviceDel", QStringLiteral("Удалить БС"), &TfrMain::btDeviceDelClick);
    // fitToScreen measures with this button's font, standing for all the column's buttons.
    bdReadCom = button("bdReadCom", QStringLiteral("Прочитать с прибора"), &TfrMain::bdReadComClick);
    btFileManager = button("btFileManager", QStringLiteral("Файловый менеджер"), &TfrMain::btFileManagerClick);
    btGetVoltage = button("btGetVoltage", QStringLiteral("Текущие напряжения"), &TfrMain::btGetVoltageClick);
    // currentItemChanged also fires when the selection moves by keyboard or from code. itemClicked
    // fires on every click, even on the item that is already current. Both are routed to separate
    // handlers.
    connect(tvNetwork, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { onTreeCurrentChanged(current); });
    connect(tvNetwork, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onTreeItemClicked(item); });
    // Delete in the tree does what the delete button does, with the same question.
    auto *del = new QShortcut(QKeySequence::Delete, tvNetwork);
    // WidgetShortcut limits Delete to when the tree has focus, so pressing Delete in a field on a
    // page never removes a device.
    del->setContext(Qt::WidgetShortcut);
    // The check on the button's enabled state makes the key do nothing in exactly the cases where
    // the button could not be pressed.
    connect(del, &QShortcut::activated, this, [this] {
        if (btDeviceDel->isEnabled())
            btDeviceDelClick();
    });
    return pnLeft;
}

QWidget *TfrMain::buildPdPage() {
    QFormLayout *net, *line, *volume;
    QGroupBox *gNet = group(QStringLiteral("Параметры сети"), net);
    edPdAddr = makeEdit("edPdAddr");
    net->addRow(QStringLiteral("Адрес  ПД в сети (250...254)"), edPdAddr);
    cbPdRsSpeed = makeCombo("cbPdRsSpeed", rsSpeeds());
    net->addRow(QStringLiteral("Скорость RS485"), cbPdRsSpeed);
    edPdStatus = makeCombo("edPdStatus", {kMaster, kSlave});
    net->addRow(QStringLiteral("Статус"), edPdStatus);
    edPDLog = named(new QCheckBox(QStringLiteral("Логи в RS485")), "edPDLog");
    // A widget added without a label spans the whole row, which keeps the check box text aligned
    // to the left edge.
    net->addRow(edPDLog);
    edPdShowErr = named(new QCheckBox(QStringLiteral("Уведомление неисправности")), "edPdShowErr");
    net->addRow(edPdShowErr);
    // The first item added is the combo's starting text, so each choice combo on the page opens on
    // the first entry of its list.
    cbUSBMode = makeCombo("cbUSBMode", {kUsbFlash, kUsbCom});
    net->addRow(QStringLiteral("Режим USB"), cbUSBMode);

    QGroupBox *gLine = group(QStringLiteral("Параметры СЛ"), line);
    edPdUb = makeEdit("edPdUb");
    line->addRow(QStringLiteral("Установить Ub"), edPdUb);
    // PD lists West first, so it starts on West. The BC direction combo further down lists East
    // first, so it starts on East.
    edPdDir = makeCombo("edPdDir", {kDirWest, kDirEast});
    line->addRow(QStringLiteral("Направление ПД"), edPdDir);
    cbPdMic = makeCombo("cbPdMic", {kMicNoLatch, kMicLatch});
    line->addRow(QStringLiteral("Включение микрофона"), cbPdMic);

    QGroupBox *gVol = group(QStringLiteral("Уровень громкости"), volume);
    edPdMic = makeEdit("edPdMic");
    volume->addRow(QStringLiteral("Микрофона, %"), edPdMic);
    edPdSpk = makeEdit("edPdSpk");
    volume->addRow(QStringLiteral("Динамика, %"), edPdSpk);
    edPdSig = makeEdit("edPdSig");
    volume->addRow(QStringLiteral("Служебных сигналов, %"), edPdSig);

    btPdDop = named(new QPushButton(QStringLiteral("Дополнительные параметры")), "btPdDop");
    connect(btPdDop, &QPushButton::clicked, this, &TfrMain::btPdDopClick);
    return page("tsPD", {gNet, gLine, gVol}, btPdDop);
}

QWidget *TfrMain::buildBcPage() {
    QFormLayout *net, *line;
    QGroupBox *gNet = group(QStringLiteral("Параметры сети"), net);
    edBcAddr = makeEdit("edBcAddr");
    net->addRow(QStringLiteral("Адрес  БС в сети (238...249)"), edBcAddr);
    cbBcRsSpeed = makeCombo("cbBcRsSpeed", rsSpeeds());
    net->addRow(QStringLiteral("Скорость RS485"), cbBcRsSpeed);
    cbBcLog = named(new QCheckBox(QStringLiteral("Логи в RS485")), "cbBcLog");
    net->addRow(cbBcLog);
    edBcName = makeEdit("edBcName");
    // The same size constant is given to the name rules and appears in the label; the AL name edit
    // follows the same pattern with its own constant.
    ApplyNameRules(edBcName, kBcNameSize);
    net->addRow(QStringLiteral("Описание БС (64 символа)"), edBcName);
    edBcMasterAddr = makeEdit("edBcMasterAddr");
    net->addRow(QStringLiteral("Адрес ведущего ПД"), edBcMasterAddr);
    edBcSlaveAddr = makeEdit("edBcSlaveAddr");
    net->addRow(QStringLiteral("Адрес ведомого ПД"), edBcSlaveAddr);

    QGroupBox *gLine = group(QStringLiteral("Параметры СЛ"), line);
    edBcUbWest = makeEdit("edBcUbWest");
    line->addRow(QStringLiteral("Установить Ub, WEST"), edBcUbWest);
    edBcUbEast = makeEdit("edBcUbEast");
    line->addRow(QStringLiteral("Установить Ub, EAST"), edBcUbEast);
    cbBypass = named(new QCheckBox(QStringLiteral("Режим BYPASS")), "cbBypass");
    line->addRow(cbBypass);
    cbBcDir = makeCombo("cbBcDir", {kDirEast, kDirWest});
    line->addRow(QStringLiteral("Направление ведущего ПД"), cbBcDir);
    // The BC page has no extra-parameters button, so null is passed.
    return page("tsBC", {gNet, gLine}, nullptr);
}

QWidget *TfrMain::buildAlPage() {
    QFormLayout *ids, *volts, *volume;
    QGroupBox *gIds = group(QStringLiteral("Идентификаторы"), ids);
    edAlNumber = makeEdit("edAlNumber");
    ids->addRow(QStringLiteral("Номер АЛ"), edAlNumber);
    edAlZone = makeEdit("edAlZone");
    ids->addRow(QStringLiteral("Номер зоны"), edAlZone);
    edAlName = makeEdit("edAlName");
    ApplyNameRules(edAlName, kAlNameSize);
    ids->addRow(QStringLiteral("Описание зоны (64 символа)"), edAlName);

    QGroupBox *gVolts = group(QStringLiteral("Опорные напряжения  АЛ"), volts);
    // The five voltage edits are split under two italic sub-headings: the first three for
    // connection mode, the last two for standby mode.
    volts->addRow(subHeading(QStringLiteral("Режим соединения")));
    edAlUvp = makeEdit("edAlUvp");
    volts->addRow(QStringLiteral("ВП подключено, Uvp"), edAlUvp);
    edAlUk = makeEdit("edAlUk");
    volts->addRow(QStringLiteral("ВП нажата кнопка, Uk"), edAlUk);
    edAlUsp = makeEdit("edAlUsp");
    volts->addRow(QStringLiteral("ВП динамик, Usp"), edAlUsp);
    volts->addRow(subHeading(QStringLiteral("Режим ожидания")));
    edAlTUvp = makeEdit("edAlTUvp");
    volts->addRow(QStringLiteral("ВП подключено, Utvp"), edAlTUvp);
    edAlTUk = makeEdit("edAlTUk");
    volts->addRow(QStringLiteral("ВП нажата кнопка, Utk"), edAlTUk);

    QGroupBox *gVol = group(QStringLiteral("Уровень громкости"), volume);
    edAlMic = makeEdit("edAlMic");
    volume->addRow(QStringLiteral("Микрофона, %"), edAlMic);
    edAlSpk = makeEdit("edAlSpk");
    volume->addRow(QStringLiteral("Динамика, %"), edAlSpk);
    edAlSig = makeEdit("edAlSig");
    volume->addRow(QStringLiteral("Служебных сигналов, %"), edAlSig);

    btAlDop = named(new QPushButton(QStringLiteral("Дополнительные параметры")), "btAlDop");
    connect(btAlDop, &QPushButton::clicked, this, &TfrMain::btAlDopClick);
    return page("tsAL", {gIds, gVolts, gVol}, btAlDop);
}

// Connects only the text names, choice combos and check boxes. textChanged, currentTextChanged and
// toggled all fire when code changes the value too, not only the user, so these handlers also run
// while the pages are being filled.
void TfrMain::connectPageHandlers() {
    auto onEdit = [this](QLineEdit *e, void (TfrMain::*slot)()) { connect(e, &QLineEdit::textChanged, this, slot); };
    // An editable combo reports typed text through currentTextChanged as well.
    auto onCombo = [this](QComboBox *c, void (TfrMain::*slot)()) {
        connect(c, &QComboBox::currentTextChanged, this, slot);
    };
    auto onCheck = [this](QCheckBox *c, void (TfrMain::*slot)()) { connect(c, &QCheckBox::toggled, this, slot); };

    onCombo(edPdStatus, &TfrMain::edPdStatusChange);
    onCheck(edPDLog, &TfrMain::edPDLogClick);
    onCheck(edPdShowErr, &TfrMain::edPdShowErrClick);
    onCombo(cbUSBMode, &TfrMain::cbUSBModeChange);
    onCombo(edPdDir, &TfrMain::edPdDirChange);
    onCombo(cbPdMic, &TfrMain::cbPdMicChange);

    onCheck(cbBcLog, &TfrMain::cbBcLogClick);
    onEdit(edBcName, &TfrMain::edBcNameChange);
    onCheck(cbBypass, &TfrMain::cbBypassClick);
    onCombo(cbBcDir, &TfrMain::cbBcDirChange);

    onEdit(edAlName, &TfrMain::edAlNameChange);
    // The number edits (and the RS485 speeds typed into their combos) call their handlers
    // through their guards, which also put back what a refused text replaced.
    connectEditFeedback();
}
