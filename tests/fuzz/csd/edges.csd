<?xml version="1.0" encoding="utf-8"?>
<GameFile>
  <PropertyGroup Name="scene" Type="Layer" ID="1" Version="3.10.0.0" />
  <Content ctype="GameProjectContent">
    <Content>
      <ObjectData Name="node" ctype="GameLayerObjectData" CustomClassName="Hero">
        <Children>
          <AbstractNodeData Name="node" />
        </Children>
      </ObjectData>
    </Content>
  </Content>
</GameFile>
