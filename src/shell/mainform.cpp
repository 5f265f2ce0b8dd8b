/*
 * Builds the station's fixed-size home window and runs its life from first show to close. The
 * constructor only lays out and wires the controls; the first show queues FormShow, which opens
 * the logs, the log retention, the auto-start settings and the chosen exchange channel, starts the
 * capture and only then the three timers. Timer1 sets which buttons are enabled from the capture
 * state, AvvioProgTimer fires once to open the auto-start teach window, and InOutTimer polls the
 * exchange by method number. FormClose, reached from closeEvent, stops the timers before releasing
 * the channel, the capture and the objects. The globals MainForm and exchangeBusy are shared with
 * the rest of the program.
 */
#include "shell/mainform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QToolTip>

#include "capture/webcam.h"
#include "exchange/fileinout.h"
#include "exchange/rs232inout.h"
#include "exchange/sceltainout.h"
#include "exchange/tcpipinout.h"
#include "foundation/log.h"
#include "foundation/mymessagebox.h"
#include "foundation/myutl.h"
#include "foundation/progdir.h"
#include "foundation/selecdir.h"
#include "foundation/shell.h"
#include "inspection/methodwindows.h"
#include "platform/formcontrols.h"
#include "platform/modalwindow.h"
#include "platform/platformsettings.h"
#include "shell/about.h"
#include "shell/avvioautomatico.h"
#include "shell/logretention.h"
#include "shell/opzioni.h"
#include "shell/utilita.h"

// The destructor clears this only when it still points at the window being destroyed, so removing
// a second TMainForm leaves the live pointer alone.
TMainForm* MainForm = nullptr;
bool exchangeBusy = false;

const char* const kWebcamConnectionError =
    "Errore nella connessione con la webcam.\n"
    "Verificare che la webcam sia correttamente collegata e che non ci sia più di una webcam "
    "collegata al computer.\n"
    "Se ci sono più webcam collegate al computer abilitarne una sola dalle impostazioni di "
    "Windows.";

namespace {

constexpr int kClientWidth = 957;
constexpr int kClientHeight = 706;
// Slider position at start-up: PreviewPeriod turns 950 into 1001 - 950 = 51 ms between preview
// frames.
constexpr int kStartPreviewPosition = 950;

// The preview period of a slider position: 1000 gives 1 ms, 1 gives 1000 ms.
unsigned PreviewPeriod(int position) {
  // The slider range 1..1000 keeps the result between 1 and 1000, so it is never zero and the
  // subtraction never wraps.
  return static_cast<unsigned>(1001 - position);
}

// Copies the widget's palette and changes one role, so the other roles keep what the widget
// inherited.
void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

}  // namespace

// Nothing is opened here, neither logs nor files nor the camera; all of that waits for FormShow,
// so a window can be built without touching the station folder.
TMainForm::TMainForm() : QWidget(nullptr) {
  setObjectName("MainForm");
  setWindowTitle("LUMIVEX");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(StationFont(true));
  setWindowIcon(QIcon(PicturePath("lumivex")));

  findProgramFolder = FindProgramFolder;
  // Index 0 stays empty: method 0 means no exchange, and InOutTimerTimer calls only numbers 1 to
  // 3.
  pollExchange[1] = PollFileExchange;
  pollExchange[2] = PollSerialExchange;
  pollExchange[3] = PollTcpExchange;

  // Created first so that every other control lies above it.
  BackGndImg = new QLabel(this);
  BackGndImg->setObjectName("BackGndImg");
  BackGndImg->setGeometry(0, 0, kClientWidth, kClientHeight);
  BackGndImg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Orvant_Bevel = MakeBevel(this, "Orvant_Bevel", 615, 4, 338, 104);
  Orvant_Logo = new QLabel(this);
  Orvant_Logo->setObjectName("Orvant_Logo");
  Orvant_Logo->setGeometry(619, 8, 330, 64);
  Orvant_Logo->setScaledContents(true);
  Orvant_Logo->setPixmap(QPixmap(PicturePath("logo")));

  Label3 = MakeLabel(this, "Label3", "www.lumivex.it", 619, 73);
  QFont italic = font();
  italic.setItalic(true);
  Label3->setFont(italic);
  // Sized after the italic font is set, so the width fits the italic text.
  Label3->adjustSize();
  Colour(Label3, QPalette::WindowText, Qt::white);

  Label5 = new QLabel(QString::fromUtf8("Connettere la webcam e premere \"Start webcam\""), this);
  Label5->setObjectName("Label5");
  Label5->setGeometry(15, 13, 394, 19);
  QFont underlined = font();
  underlined.setPointSize(10);
  underlined.setUnderline(true);
  Label5->setFont(underlined);
  Colour(Label5, QPalette::WindowText, Qt::yellow);
  // Timer1Timer shows it only while there is no capture.
  Label5->hide();

  Button1 = MakeImageButton(this, "Button1", "   Start webcam", 8, 47, 194, 54, "camera");
  Button2 = MakeImageButton(this, "Button2", "Stop webcam", 208, 47, 194, 54, "stop");

  Label1 = MakeLabel(this, "Label1", "Preview rate:", 427, 15);
  Colour(Label1, QPalette::WindowText, Qt::white);

  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setGeometry(420, 28, 169, 25);
  // With PreviewPeriod, one page step of 5 changes the preview period by 5 ms.
  TrackBar1->setRange(1, 1000);
  TrackBar1->setPageStep(5);
  TrackBar1->setTickPosition(QSlider::NoTicks);

  // Right edge at 589: the counter grows to the left.
  Label2 = new QLabel("Immagini acquisite:", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(389, 54, 200, 16);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
  QFont plainItalic = font();
  plainItalic.setBold(false);
  plainItalic.setItalic(true);
  Label2->setFont(plainItalic);
  Colour(Label2, QPalette::WindowText, Qt::white);

  OpzioniWebcamBtn =
      MakeImageButton(this, "OpzioniWebcamBtn", " Opzioni webcam", 427, 78, 154, 30, "options");
  HelpBtn = MakeImageButton(this, "HelpBtn", "Help", 764, 73, 93, 34, "help");
  BitBtn1 = MakeImageButton(this, "BitBtn1", "info", 856, 73, 93, 34, "info");

  Bevel1 = MakeBevel(this, "Bevel1", 4, 114, 650, 488);
  WC_Panel = new QWidget(this);
  WC_Panel->setObjectName("WC_Panel");
  WC_Panel->setGeometry(9, 119, 640, 480);
  WC_Panel->setAutoFillBackground(true);
  Colour(WC_Panel, QPalette::Window, Qt::black);
  // Its visibility is what Timer1Timer treats as "capture shown": Button1Click shows it and
  // Button2Click hides it.
  WC_Panel->hide();

  SistVisBevel = MakeBevel(this, "SistVisBevel", 660, 114, 299, 488);
  RicPuntoBtn = new PictureAboveButton(this, "RicPuntoBtn", "Riconoscimento per punto",
                                       "method_point", 674, 122, 270, 77);
  RicZonaBtn = new PictureAboveButton(this, "RicZonaBtn", "Riconoscimento per zona", "method_zone",
                                      674, 202, 270, 77);
  RicLineaVertBtn =
      new PictureAboveButton(this, "RicLineaVertBtn", "Riconoscimento per linea verticale",
                             "method_vline", 674, 282, 270, 77);
  RicLineaOrizBtn =
      new PictureAboveButton(this, "RicLineaOrizBtn", "Riconoscimento per linea orizzontale",
                             "method_hline", 674, 362, 270, 77);
  RicImgBtn = new PictureAboveButton(this, "RicImgBtn", "Riconoscimento per immagine intera",
                                     "method_image", 674, 442, 270, 77);
  RicDimBtn = new PictureAboveButton(this, "RicDimBtn", "Dimensione oggetti con colore uniforme",
                                     "method_dim", 674, 522, 270, 77);

  Button3 = MakeImageButton(this, "Button3", "Salva bitmap", 8, 608, 140, 40, "save");
  Button4 = MakeImageButton(this, "Button4", "Start salva film", 150, 608, 140, 40, "film");
  Button5 = MakeImageButton(this, "Button5", "Stop salva film", 292, 608, 140, 40, "filmstop");
  UtlBtn =
      MakeImageButton(this, "UtlBtn", "Utilità sistema visione", 474, 608, 180, 50, "utilities");
  Button8 =
      MakeImageButton(this, "Button8", "       Esci dal programma", 674, 620, 270, 77, "exit");
  Button8->setIconSize(QSize(32, 32));

  Button6 = new QPushButton("Memo cur frame (not used)", this);
  Button6->setObjectName("Button6");
  Button6->setGeometry(160, 668, 167, 26);
  Button6->setAutoDefault(false);

  // None of the three timers runs before FormShow has finished: status every 600 ms, auto-start
  // once after 200 ms, exchange poll every 150 ms.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(600);
  AvvioProgTimer = new QTimer(this);
  AvvioProgTimer->setObjectName("AvvioProgTimer");
  AvvioProgTimer->setInterval(200);
  InOutTimer = new QTimer(this);
  InOutTimer->setObjectName("InOutTimer");
  InOutTimer->setInterval(150);

  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  connect(AvvioProgTimer, &QTimer::timeout, this, &TMainForm::AvvioProgTimerTimer);
  connect(InOutTimer, &QTimer::timeout, this, &TMainForm::InOutTimerTimer);
  connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TMainForm::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TMainForm::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TMainForm::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TMainForm::Button6Click);
  connect(Button8, &QPushButton::clicked, this, &TMainForm::Button8Click);
  connect(TrackBar1, &QSlider::valueChanged, this, &TMainForm::TrackBar1Change);
  // sliderMoved fires only while dragging, so the tip follows the drag; valueChanged also fires
  // for keys and for setValue.
  connect(TrackBar1, &QSlider::sliderMoved, this, &TMainForm::ShowTrackBarTip);
  connect(RicPuntoBtn, &QPushButton::clicked, this, &TMainForm::RicPuntoBtnClick);
  connect(RicZonaBtn, &QPushButton::clicked, this, &TMainForm::RicZonaBtnClick);
  connect(RicLineaVertBtn, &QPushButton::clicked, this, &TMainForm::RicLineaVertBtnClick);
  connect(RicLineaOrizBtn, &QPushButton::clicked, this, &TMainForm::RicLineaOrizBtnClick);
  connect(RicImgBtn, &QPushButton::clicked, this, &TMainForm::RicImgBtnClick);
  connect(RicDimBtn, &QPushButton::clicked, this, &TMainForm::RicDimBtnClick);
  connect(UtlBtn, &QPushButton::clicked, this, &TMainForm::UtlBtnClick);
  connect(OpzioniWebcamBtn, &QPushButton::clicked, this, &TMainForm::OpzioniWebcamBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TMainForm::HelpBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);

  // Centred on the desktop.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    // For an available area of 1920×1040 at the origin, the centre is (959, 519), so the top-left
    // lands at (481, 166).
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }
}

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Start-up runs once, right after the first show, so that its message boxes find the window on
  // screen.
  if (startupRequested) return;
  startupRequested = true;
  // The zero-delay call runs after this show event has finished, so the window is on screen. The
  // flags are checked again because FormShow may have been called directly in the meantime.
  QTimer::singleShot(0, this, [this] {
    if (!startupDone && !startupRunning) FormShow();
  });
}

void TMainForm::FormShow() {
  // A second call, including one made while the first waits in a message box's nested loop,
  // returns at once.
  if (startupDone || startupRunning) return;
  startupRequested = true;
  startupRunning = true;

  findProgramFolder();
  errorLog = new Log("ERR");
  eventLog = new Log("EV");
  LogEvent("*** APERTURA PROGROGRAMMA ***");
  // Owned by the window; deletes old daily logs now and after each midnight.
  auto* retention = new LogRetention(
      ProgramSubfolder("log"), LoadPlatformSettings(PlatformSettingsPath()).logRetentionDays, this);
  // Registered before Start, so the journal's clean-up is part of the very first deletion pass.
  // Without startWatching, only the daily logs are cleaned.
  if (startWatching) startWatching(*retention);
  retention->Start();

  background = new QPixmap(PicturePath("background"));
  BackGndImg->setPixmap(*background);

  autoStart = new AvvioProg();
  autoStart->Load();

  Button6->hide();
  Label1->setAutoFillBackground(false);
  Label2->setAutoFillBackground(false);
  TrackBar1->setAutoFillBackground(true);
  Colour(TrackBar1, QPalette::Window, QColor(108, 108, 108));
  // This emits valueChanged, but there is no capture yet, so TrackBar1Change does nothing;
  // Button1Click later reads 950, which gives 51 ms.
  TrackBar1->setValue(kStartPreviewPosition);
  WC_Panel->hide();

  LoadExchangeFolders();
  LoadSerialParameters();
  LoadTcpParameters();

  exchangeMethod = new MetodoInOut();
  exchangeMethod->Load();

  // Method 0 or any other number opens no channel.
  switch (exchangeMethod->metodo) {
    case 1:
      OpenFileExchange();
      break;
    case 2:
      OpenSerialExchange();
      break;
    case 3:
      OpenTcpExchange();
      break;
    default:
      break;
  }
  // Records the channel actually opened, so FormClose closes that one even if
  // exchangeMethod->metodo changes later; InOutTimerTimer reads the live value instead.
  OpenedExchangeMethod = exchangeMethod->metodo;

  // Starts the camera as the operator would. On failure the connection box appears and the panel
  // stays hidden, and start-up still goes on.
  Button1Click();

  // The flags change before the timers start, so no tick sees a start-up that is half done.
  startupRunning = false;
  startupDone = true;
  Timer1->start();
  AvvioProgTimer->start();
  InOutTimer->start();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Not while start-up waits in a message box: its remaining steps still need the objects.
  if (startupRunning) {
    // The close is refused, not queued; the operator or the stop sequence must ask again once
    // start-up has finished.
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TMainForm::FormClose() {
  if (shutdownDone) return;
  // A second request, for example the close box after a signal-driven close, does nothing.
  shutdownDone = true;
  // No tick may find the channel closing or the objects gone.
  AvvioProgTimer->stop();
  InOutTimer->stop();
  // When start-up never finished, the shutdown ends after the timers, with no closing line and no
  // channel closed.
  if (!startupDone) {
    Timer1->stop();
    return;
  }

  LogEvent("*** CHIUSURA PROGROGRAMMA ***");
  // The same switch as in FormShow, driven by what was opened rather than by what is configured
  // now.
  switch (OpenedExchangeMethod) {
    case 1:
      CloseFileExchange();
      break;
    case 2:
      CloseSerialExchange();
      break;
    case 3:
      CloseTcpExchange();
      break;
    default:
      break;
  }
  // Stops any recording and deletes the capture, so the check below finds nothing on this path.
  Button2Click();
  Timer1->stop();
  if (currentWebCam) {
    delete currentWebCam;
    currentWebCam = nullptr;
  }
  delete autoStart;
  autoStart = nullptr;
  BackGndImg->clear();
  delete background;
  background = nullptr;
  delete eventLog;
  eventLog = nullptr;
  delete errorLog;
  errorLog = nullptr;
}

void TMainForm::Timer1Timer() {
  const bool shown = !WC_Panel->isHidden();
  const bool capture = currentWebCam != nullptr;
  const bool recording = capture && currentWebCam->recording;

  // The counter is updated only while a capture exists; without one, Label2 keeps its last text.
  if (capture)
    Label2->setText(QString::fromStdString(
        StrFormat("Immagini acquisite: %u ", static_cast<unsigned>(currentWebCam->frameCount))));

  // For example, while a capture records, Stop webcam, Stop salva film and the slider are enabled,
  // and saving, options, utilities and all six method buttons are disabled. With the capture shown
  // but not recording, Start salva film and Salva bitmap are enabled instead of Stop salva film.
  Button1->setEnabled(!shown);
  Button2->setEnabled(shown);
  Button3->setEnabled(shown && capture && !recording);
  Button4->setEnabled(shown && capture && !recording);
  Button5->setEnabled(shown && capture && recording);
  OpzioniWebcamBtn->setEnabled(shown && capture && !recording);
  for (QPushButton* button :
       {UtlBtn, RicPuntoBtn, RicZonaBtn, RicLineaVertBtn, RicLineaOrizBtn, RicImgBtn, RicDimBtn})
    button->setEnabled(!recording);
  TrackBar1->setEnabled(shown);
  Label1->setEnabled(shown);
  Label2->setVisible(shown);
  Label5->setVisible(!capture);
}

void TMainForm::AvvioProgTimerTimer() {
  // Stopped first so that it fires only once, even though the teach window below keeps the event
  // loop running.
  AvvioProgTimer->stop();
  if (!autoStart) return;
  // Makes RunMethodButton pass the auto-open flag to the teach window.
  autoStart->autoOpening = true;
  // A start window number that has no method windows does nothing.
  RunMethodButton(autoStart->startWindow);
  // The teach window has closed when the button returns; shutdown may have freed autoStart.
  if (autoStart) autoStart->autoOpening = false;
}

void TMainForm::InOutTimerTimer() {
  if (exchangeBusy) return;
  exchangeBusy = true;
  // Before FormShow, exchangeMethod is null, which gives 0 and no poll. The method is read on
  // every tick, and the poll step's result is not used.
  const int32_t metodo = exchangeMethod ? exchangeMethod->metodo : 0;
  if (metodo >= 1 && metodo <= 3 && pollExchange[metodo]) pollExchange[metodo]();
  exchangeBusy = false;
}

void TMainForm::Button1Click() {
  // One capture at a time: a second press before the status tick caught up does nothing.
  if (currentWebCam) return;
  WC_Panel->show();
  // The capture fills the panel, 640×480, at the slider's period; position 950 gives 51 ms.
  currentWebCam = new WebCam(WC_Panel, 0, 0, WC_Panel->width(), WC_Panel->height(),
                             PreviewPeriod(TrackBar1->value()), true);
  // On failure the panel is hidden and the object deleted, so a null currentWebCam always means no
  // capture.
  if (!currentWebCam->Failed()) return;
  WC_Panel->hide();
  ShowMessageBox(kWebcamConnectionError, "ERRORE", kMbInformation);
  delete currentWebCam;
  currentWebCam = nullptr;
}

void TMainForm::Button2Click() {
  if (currentWebCam) {
    // Any recording is stopped before the capture object is deleted.
    if (currentWebCam->recording) currentWebCam->StopVideo();
    delete currentWebCam;
    currentWebCam = nullptr;
  }
  WC_Panel->hide();
}

void TMainForm::Button3Click() {
  if (!currentWebCam) return;
  const std::string file = ChooseSaveFile("SALVA IMMAGINE", "*.bmp|*.bmp", "bmp");
  // The capture is checked again because it may have been stopped while the file dialog was open.
  if (file.empty() || !currentWebCam) return;
  currentWebCam->SaveFrame(CutText(file, kMaxPathText));
}

void TMainForm::Button4Click() {
  if (!currentWebCam) return;
  const std::string file = ChooseSaveFile("SALVA VIDEO", "*.avi|*.avi", "avi");
  if (file.empty() || !currentWebCam) return;
  // StartVideo returns true on success. After the warning box, the capture is checked once more
  // before StopVideo, because the box waits in its own loop.
  if (currentWebCam->StartVideo(CutText(file, kMaxPathText), false, true, 15)) return;
  ShowMessageBox("Errore nella registrazione del video.", "AVVISO", kMbWarning);
  if (currentWebCam) currentWebCam->StopVideo();
}

void TMainForm::Button5Click() {
  if (currentWebCam) currentWebCam->StopVideo();
}

void TMainForm::Button6Click() {
  if (currentWebCam) currentWebCam->MemoFrame({});
}

void TMainForm::Button8Click() {
  if (currentWebCam) {
    if (currentWebCam->recording) currentWebCam->StopVideo();
    delete currentWebCam;
    currentWebCam = nullptr;
  }
  // close() goes through closeEvent and FormClose; the capture is already gone, so the
  // Button2Click there finds nothing to stop.
  close();
}

void TMainForm::TrackBar1Change() {
  // For example, position 1000 gives a 1 ms period and position 1 gives 1000 ms.
  if (currentWebCam) currentWebCam->SetPreviewRate(PreviewPeriod(TrackBar1->value()));
}

void TMainForm::ShowTrackBarTip() {
  // The tip appears 4 pixels to the right of the slider's top-right corner and shows the raw
  // position, not the period.
  QToolTip::showText(TrackBar1->mapToGlobal(QPoint(TrackBar1->width() + 4, 0)),
                     QString::number(TrackBar1->value()), TrackBar1);
}

void TMainForm::RunMethodButton(int32_t number) {
  const MethodWindows* method = FindMethodWindows(number);
  if (!method) return;
  // The teach window takes the camera for itself while it is open.
  Button2Click();
  // The auto-open flag is true only on the AvvioProgTimer path. When the teach window returns,
  // Button1Click restarts the capture and shows the connection box if the camera cannot be
  // reopened.
  method->openTeach(this, autoStart && autoStart->autoOpening);
  Button1Click();
}

void TMainForm::UtlBtnClick() {
  RunModal(UtlForm, this);
}
void TMainForm::OpzioniWebcamBtnClick() {
  RunModal(OptionsForm, this);
}
void TMainForm::BitBtn1Click() {
  // About has no parent window, unlike the utilities and options windows.
  RunModal(AboutForm, nullptr);
}

void TMainForm::HelpBtnClick() {
  // The help PDF in the program's help folder, opened through the system shell.
  OpenWithShell(ProgramSubfolder("help") + "/help.pdf", nullptr);
}
