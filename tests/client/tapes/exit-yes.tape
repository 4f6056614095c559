# A player on the main menu of a first start: accepts the consent dialog, presses Escape once,
# waits for the exit ad's close button, closes the ad, and answers Yes on the exit dialog under
# it. Window points from the top-left of a 1280x720 window.
120 pointer 330 585
121 button down left 330 585
124 button up left 330 585
240 key down escape
246 key up escape
400 pointer 1170 80
401 button down left 1170 80
404 button up left 1170 80
460 pointer 545 410
461 button down left 545 410
464 button up left 545 410
