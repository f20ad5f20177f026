// The machine's messages for the error codes that its calls, its registry and its installer give, in English and
// German.
#include "installer/machine.h"

#include <algorithm>

namespace installer {
namespace {

constexpr int kGerman = 1031;

struct ErrorMessage {
    DWORD code;
    TextView english;
    TextView german;
};

constexpr ErrorMessage kMessages[] = {
    {0, u"The operation completed successfully.", u"Der Vorgang wurde erfolgreich beendet."},
    {1, u"Incorrect function.", u"Unzulässige Funktion."},
    {2, u"The system cannot find the file specified.", u"Das System kann die angegebene Datei nicht finden."},
    {3, u"The system cannot find the path specified.", u"Das System kann den angegebenen Pfad nicht finden."},
    {5, u"Access is denied.", u"Zugriff verweigert."},
    {6, u"The handle is invalid.", u"Das Handle ist ungültig."},
    {8, u"Not enough memory resources are available to process this command.",
     u"Es ist nicht genügend Speicher verfügbar, um diesen Befehl zu verarbeiten."},
    {53, u"The network path was not found.", u"Der Netzwerkpfad wurde nicht gefunden."},
    {87, u"The parameter is incorrect.", u"Falscher Parameter."},
    {112, u"There is not enough space on the disk.", u"Auf dem Datenträger ist nicht genügend Speicherplatz."},
    {183, u"Cannot create a file when that file already exists.",
     u"Eine Datei kann nicht erstellt werden, wenn sie bereits vorhanden ist."},
    {234, u"More data is available.", u"Weitere Daten sind verfügbar."},
    {259, u"No more data is available.", u"Es sind keine weiteren Daten vorhanden."},
    {1010, u"The configuration registry key is invalid.", u"Der Registrierungsschlüssel ist ungültig."},
    {1016, u"An I/O operation initiated by the registry failed unrecoverably.",
     u"Ein Ein-/Ausgabevorgang der Registrierung ist endgültig fehlgeschlagen."},
    {1018, u"Illegal operation attempted on a registry key that has been marked for deletion.",
     u"Unzulässiger Vorgang an einem Registrierungsschlüssel, der zum Löschen markiert ist."},
    {1602, u"User cancelled installation.", u"Die Installation wurde vom Benutzer abgebrochen."},
    {1603, u"Fatal error during installation.", u"Schwerwiegender Fehler bei der Installation."},
    {1605, u"This action is only valid for products that are currently installed.",
     u"Diese Aktion ist nur für installierte Produkte gültig."},
    {1619, u"This installation package could not be opened.",
     u"Dieses Installationspaket konnte nicht geöffnet werden."},
    {1622, u"Error opening installation log file.", u"Fehler beim Öffnen der Installationsprotokolldatei."},
    {1639, u"Invalid command line argument.", u"Ungültiges Befehlszeilenargument."},
    {1641, u"The requested operation completed successfully. The system will be restarted.",
     u"Der Vorgang wurde erfolgreich beendet. Das System wird neu gestartet."},
    {3010, u"The requested operation is successful. Changes will not be effective until the system is rebooted.",
     u"Der Vorgang war erfolgreich. Die Änderungen werden erst nach einem Neustart des Systems wirksam."},
};

} // namespace

std::optional<Text> systemErrorMessage(DWORD code, int language)
{
    const auto* found = std::ranges::find(kMessages, code, &ErrorMessage::code);
    if (found == std::end(kMessages))
        return std::nullopt;
    return Text(language == kGerman ? found->german : found->english);
}

} // namespace installer
