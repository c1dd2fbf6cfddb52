import QtQuick
import Varnel.Screens

// The place of a screen this version does not have yet: says so plainly.
EmptyHint {
    message: "Ainda não disponível nesta versão."
}
