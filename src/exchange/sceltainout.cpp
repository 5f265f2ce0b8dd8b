/*
 * Dialog in which the operator picks one of four exchange methods, stored as metodo 0 none, 1
 * files, 2 RS232, 3 TCP/IP. Each time it is shown, it checks the radio button of the saved method
 * and enables only the settings button of the checked channel. Clicking a radio button only
 * changes which settings button is enabled; nothing is stored until Ok. On Ok, a method different
 * from the saved one is saved, the operator is warned, and the quit hook is called before the
 * dialog closes.
 */
#include "exchange/sceltainout.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/cartellainoutform.h"
#include "exchange/rs232form.h"
#include "exchange/tcpipinoutform.h"
#include "foundation/mymessagebox.h"
#include "platform/formcontrols.h"
#include "platform/modalwindow.h"

TSceltaInOutForm* SceltaInOutForm = nullptr;

std::function<void()> requestQuitWithoutShutdown = [] { QCoreApplication::exit(0); };

TSceltaInOutForm::TSceltaInOutForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("SceltaInOutForm");
  setWindowTitle("SCELTA IN-OUT");
  setFixedSize(505, 334);
  setFont(StationFont(true));

  // Radio buttons share one column at x 24 and are placed 60 pixels apart, at 32, 92, 152 and 212.
  auto radio = [this](const char* name, const char* caption, int top) {
    auto* button = new QRadioButton(QString::fromUtf8(caption), this);
    button->setObjectName(name);
    button->setGeometry(24, top, 240, 28);
    return button;
  };
  NoneRB = radio("NoneRB", "Nessuna comunicazione", 32);
  FilesRB = radio("FilesRB", "Tramite files", 92);
  RS232RB = radio("RS232RB", "Tramite seriale RS232", 152);
  TCPIP_RB = radio("TCPIP_RB", "Tramite TCP/IP (Ethernet)", 212);
  InOutFileFoldersBtn = MakeImageButton(this, "InOutFileFoldersBtn", "Cartelle files in-out", 280,
                                        84, 200, 44, "folder");
  InOutRS232Btn =
      MakeImageButton(this, "InOutRS232Btn", "Parametri RS232", 280, 144, 200, 44, "serial");
  InOut_TCPIP_Btn =
      MakeImageButton(this, "InOut_TCPIP_Btn", "Parametri TCP/IP", 280, 204, 200, 44, "network");
  ExitButton = MakeImageButton(this, "ExitButton", "   Ok", 192, 272, 121, 44, "ok");

  connect(NoneRB, &QRadioButton::clicked, this, &TSceltaInOutForm::NoneRBClick);
  connect(FilesRB, &QRadioButton::clicked, this, &TSceltaInOutForm::FilesRBClick);
  connect(RS232RB, &QRadioButton::clicked, this, &TSceltaInOutForm::RS232RBClick);
  connect(TCPIP_RB, &QRadioButton::clicked, this, &TSceltaInOutForm::TCPIP_RBClick);
  connect(InOutFileFoldersBtn, &QPushButton::clicked, this,
          &TSceltaInOutForm::InOutFileFoldersBtnClick);
  connect(InOutRS232Btn, &QPushButton::clicked, this, &TSceltaInOutForm::InOutRS232BtnClick);
  connect(InOut_TCPIP_Btn, &QPushButton::clicked, this, &TSceltaInOutForm::InOut_TCPIP_BtnClick);
  connect(ExitButton, &QPushButton::clicked, this, &TSceltaInOutForm::ExitButtonClick);
}

// Runs FormShow after the base show, so every opening starts again from the saved method.
void TSceltaInOutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// With a null argument no button matches, so all four end unchecked.
void TSceltaInOutForm::CheckOnly(QRadioButton* checked) {
  // Auto-exclusive radio buttons cannot all be cleared directly: release the group meanwhile.
  for (QRadioButton* button : {NoneRB, FilesRB, RS232RB, TCPIP_RB}) {
    button->setAutoExclusive(false);
    button->setChecked(button == checked);
    button->setAutoExclusive(true);
  }
}

// Each settings button follows its own radio button. With None checked, or with none checked at
// all, the three are disabled.
void TSceltaInOutForm::ApplyEnablingRule() {
  InOutFileFoldersBtn->setEnabled(FilesRB->isChecked());
  InOutRS232Btn->setEnabled(RS232RB->isChecked());
  InOut_TCPIP_Btn->setEnabled(TCPIP_RB->isChecked());
}

void TSceltaInOutForm::FormShow() {
  // Without an exchangeMethod object the window shows None.
  int32_t metodo = exchangeMethod != nullptr ? exchangeMethod->metodo : 0;
  switch (metodo) {
    case 0:
      CheckOnly(NoneRB);
      break;
    case 1:
      CheckOnly(FilesRB);
      break;
    case 2:
      CheckOnly(RS232RB);
      break;
    case 3:
      CheckOnly(TCPIP_RB);
      break;
    default:
      // A stored metodo outside 0 to 3 leaves every button unchecked. Ok then yields 0, which
      // differs from it, so None is saved. For example, metodo 7 becomes 0.
      CheckOnly(nullptr);
      break;
  }
  ApplyEnablingRule();
}

// A click changes only which buttons are enabled; metodo stays as it was until Ok.
void TSceltaInOutForm::NoneRBClick() {
  ApplyEnablingRule();
}
void TSceltaInOutForm::FilesRBClick() {
  ApplyEnablingRule();
}
void TSceltaInOutForm::RS232RBClick() {
  ApplyEnablingRule();
}
void TSceltaInOutForm::TCPIP_RBClick() {
  ApplyEnablingRule();
}

void TSceltaInOutForm::InOutFileFoldersBtnClick() {
  RunModal(CartellaInOut, this);
}

void TSceltaInOutForm::InOutRS232BtnClick() {
  RunModal(RS232_Form, this);
}

void TSceltaInOutForm::InOut_TCPIP_BtnClick() {
  RunModal(TCPIP_InOutForm, this);
}

void TSceltaInOutForm::DiscardChoice() {
  FormShow();
}

void TSceltaInOutForm::ExitButtonClick() {
  // None needs no test, since 0 is the value when no other button is checked.
  int32_t chosen = 0;
  if (FilesRB->isChecked())
    chosen = 1;
  else if (RS232RB->isChecked())
    chosen = 2;
  else if (TCPIP_RB->isChecked())
    chosen = 3;
  // The same method as before, or no exchangeMethod, closes the window without saving and without
  // restarting.
  if (exchangeMethod != nullptr && chosen != exchangeMethod->metodo) {
    exchangeMethod->metodo = chosen;
    exchangeMethod->Save();  // after IO002 the operator is told and the program ends all the same
    ShowMessageBox("Verrà riavviato l'applicativo affinchè le modifiche abbiano effetto.", "AVVISO",
                   kMbWarning);
    // The hook is tested because it may be left empty.
    if (requestQuitWithoutShutdown) requestQuitWithoutShutdown();
  }
  done(QDialog::Accepted);
}
