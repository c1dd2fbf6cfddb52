import QtQuick
import Varnel.Screens

// What a task of the scripted demonstration shows where its agent's
// terminal would be: nobody really runs there.
EmptyHint {
    objectName: "demoTerminal"
    symbol: "theatermasks"
    title: "Demonstração"
    message: "Aqui ficaria o terminal do agente. Na demonstração ninguém roda de verdade: acompanhe pela ilha, pela orquestra e pelos passos."
}
