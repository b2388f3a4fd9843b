#pragma once
// What the player is doing, as its state event reports it.

enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };
