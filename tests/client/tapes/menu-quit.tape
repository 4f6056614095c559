# A player on the main menu of a first start accepts the consent dialog, waits for the menu's
# buttons and clicks Quit. Window points from the top-left of a 1280x720 window.
120 pointer 330 585
121 button down left 330 585
124 button up left 330 585
300 pointer 910 555
301 button down left 910 555
304 button up left 910 555
