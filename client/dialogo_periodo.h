// The two period dialogs: "Gerar Arquivos" (CIN68GeraArquivosDlg) before a
// generation and the report dialog (CImprimirDlg) with Imprimir and
// Visualizar. Both open with the company's whole period, read from the
// company-period service, and keep the operator in the dialog, with the
// message of system "IN" and the focus on the month to correct, until the
// months pass the test of periodo.h; the months then go to the document.
//
// UI thread only.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>

#include "client/documento.h"
#include "client/periodo.h"

class QLabel;
class QPushButton;

namespace velin68 {

// A month typed as "MM/AAAA" (or "MMAAAA", or "M/AAAA"): digits and one bar,
// the whole text selected when the edit takes the focus, so that typing
// replaces it; shown as MM/AAAA when the focus leaves.
class CampoMes final : public QLineEdit {
  Q_OBJECT

 public:
  explicit CampoMes(QWidget* pai);
  // The month number typed; 0 when the text reads as no month.
  uint16_t Mes() const;
  void DefineMes(uint16_t mes);

 protected:
  void focusInEvent(QFocusEvent* evento) override;
  void focusOutEvent(QFocusEvent* evento) override;
};

// What both dialogs share: the two month edits and the OK processing.
class DialogoMeses : public QDialog {
  Q_OBJECT

 public:
  CampoMes* Inicial() const { return inicial_; }
  CampoMes* Final() const { return final_; }

  // The month number an edit holds (0: none).
  static uint16_t Mes(const CampoMes& campo) { return campo.Mes(); }
  static void DefineMes(CampoMes& campo, uint16_t mes) { campo.DefineMes(mes); }

 protected:
  DialogoMeses(QWidget* pai, CIN68Doc& documento, const ChamadasPeriodo& chamadas);
  // The OK processing: the months tested, stored and the dialog closed, or
  // the message shown and the dialog kept open.
  void Processa();
  // Return in an edit is the OK processing; on a button it presses that
  // button; Escape cancels.
  void keyPressEvent(QKeyEvent* evento) override;
  // The edits, the period's limits and an empty button box, laid out.
  QDialogButtonBox* MontaLayout();
  static QPushButton* Botao(QDialogButtonBox& botoes, const char* texto,
                            QDialogButtonBox::ButtonRole papel);

  CIN68Doc& documento_;
  PeriodoEmpresa periodo_;
  CampoMes* inicial_;
  CampoMes* final_;
  QLabel* limites_;
};

class DialogoPeriodo final : public DialogoMeses {
  Q_OBJECT

 public:
  DialogoPeriodo(QWidget* pai, CIN68Doc& documento);
};

class DialogoImprimir final : public DialogoMeses {
  Q_OBJECT

 public:
  DialogoImprimir(QWidget* pai, CIN68Doc& documento, const QString& titulo);
  // kVisualizar (as it opens) or kImprimir.
  int Escolha() const { return escolha_; }

  QPushButton* BotaoImprimir() const { return imprimir_; }
  QPushButton* BotaoVisualizar() const { return visualizar_; }

 private:
  int escolha_;
  QPushButton* imprimir_;
  QPushButton* visualizar_;
};

}  // namespace velin68
