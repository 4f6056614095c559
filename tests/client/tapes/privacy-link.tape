# A player on the main menu of a first start presses the consent dialog's Privacy Policy button
# once. Window points from the top-left of a 1280x720 window.
120 pointer 950 585
121 button down left 950 585
124 button up left 950 585
