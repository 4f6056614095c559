# Mission 2 (--level 2) for the desktop HUD's picture: OK on the objective, a click on the world
# takes the mouse, the view turns onto the robber at the end of the corridor and waits there; at
# frame 1362 one sniper shot kills him, two frames before the hostage's first call for help.
# Window points from the top-left of a 1280x720 window.
700 pointer 640 540
701 button down left 640 540
704 button up left 640 540
730 button down left 1000 200
731 button up left 1000 200
740 motion 5 0
741 motion 5 0
742 motion 5 0
743 motion 5 0
744 motion 5 0
745 motion 0 6
746 motion 0 6
1350 motion 2 0
1362 button down left 1000 200
1366 button up left 1000 200
