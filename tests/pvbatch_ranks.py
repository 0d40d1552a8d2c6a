"""Run by pvbatch --symmetric on every rank: loads the file named and says
how many points this rank holds."""
import sys

from paraview.simple import OpenDataFile
from vtkmodules.vtkParallelCore import vtkMultiProcessController

reader = OpenDataFile(sys.argv[1])
reader.UpdatePipeline()
rank = vtkMultiProcessController.GetGlobalController().GetLocalProcessId()
points = reader.GetClientSideObject().GetOutputDataObject(0).GetNumberOfPoints()
print("rank %d: %d points" % (rank, points), flush=True)
