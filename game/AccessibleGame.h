// What the game adds to the engine's accessible tree: the word a card says, the card picked
// first and the matched ones, the sound toggle's state, the speaker buttons' purpose, which panel
// a drag-and-drop piece rests on, and the panels themselves, where the piece in hand is dropped.
#pragma once

// Adds the game's describers to the engine's accessible tree (once; later calls do nothing).
void InstallAccessibleGame();
